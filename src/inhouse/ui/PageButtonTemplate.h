#pragma once

#include "inhouse/templates/ButtonTemplatePlugin.h"
#include "platform/ui/PropertyPage.h"

#include <QPointer>

#include <utility>
#include <vector>

class CColorComboBox;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

// The page of the button templates: what the template's named parts carry
// (the caption, the looks' colours and texts, the bit key's mode, the
// constant, the step and its limits, the screen, the window, the key code,
// the password number, the sound or backlight setting). Only the values the
// template has are shown. Apply writes every changed value into all parts of
// its name.
//
// Controls: "ButtonLabel", "ButtonColor<part>", "ButtonText<part>",
// "ButtonMode", "ButtonValue", "ButtonStep", "ButtonUpper", "ButtonLower",
// "ButtonScreen", "ButtonWindow", "ButtonClose", "ButtonKeyCode",
// "ButtonPassword", "ButtonChoice".
class CPageButtonTemplate final : public CPropertyPage
{
public:
    explicit CPageButtonTemplate(const SPageButtonTemplateSetup& setup, QWidget* parent = nullptr);

    QPointer<QWidget> m_pOwnerWnd;

    void OnInitDialog() override;
    bool OnApply() override;

    // The values as the controls hold them.
    // The settings as the controls hold them; false after the message that
    // refuses a text.
    bool Values(SButtonTemplateSettings& s);

private:
    QSpinBox* Number(const char* name, int value, int low, int high);

    SButtonTemplateSettings m_settings;
    QLineEdit* m_label = nullptr;
    std::vector<std::pair<std::string, CColorComboBox*>> m_colors;
    std::vector<std::pair<std::string, QLineEdit*>> m_texts;
    QComboBox* m_mode = nullptr;
    QLineEdit* m_value = nullptr;
    QSpinBox* m_step = nullptr;
    QSpinBox* m_upper = nullptr;
    QSpinBox* m_lower = nullptr;
    QSpinBox* m_screen = nullptr;
    QSpinBox* m_window = nullptr;
    QCheckBox* m_close = nullptr;
    QSpinBox* m_keyCode = nullptr;
    QSpinBox* m_password = nullptr;
    QSpinBox* m_choice = nullptr;
};
