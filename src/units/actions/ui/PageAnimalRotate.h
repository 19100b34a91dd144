#pragma once

#include "platform/ui/PropertyPage.h"
#include "units/actions/RotatePageSetup.h"

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QRadioButton;

// The rotate animations' pages: the second switch (check box 9385), the
// flag (9386), the operand (9398), the number (edit 2007), the mode (radio
// buttons 9142 list form, 9141 range form), the range (edits 1017, 1116) and
// the list (edit 9024, values separated by commas, at most 255). The rotate
// page edits the option with check box 9384 (enabled while the flag is
// checked), the extended page with radio buttons 9502 and 9503.
class CPageAnimalRotate : public CPropertyPage
{
public:
    static constexpr unsigned kDialogId = 9075;

    explicit CPageAnimalRotate(const SPageRotateSetup& setup, QWidget* parent = nullptr);

    void OnInitDialog() override;
    // Refuses a list of more values than the panel takes.
    bool OnKillActive() override;
    bool OnApply() override;

protected:
    CPageAnimalRotate(const SPageRotateSetup& setup, bool extended, QWidget* parent);

private:
    void ShowForm(bool range);

    SPageRotateSetup m_setup;
    bool m_extended = false;
    QCheckBox* m_second = nullptr;
    QCheckBox* m_flag = nullptr;
    QCheckBox* m_option = nullptr;     // rotate page
    QButtonGroup* m_optionEx = nullptr; // extended page
    QCheckBox* m_operand = nullptr;
    QLineEdit* m_number = nullptr;
    QRadioButton* m_listForm = nullptr;
    QRadioButton* m_rangeForm = nullptr;
    QLineEdit* m_start = nullptr;
    QLineEdit* m_end = nullptr;
    QLineEdit* m_list = nullptr;
};

class CPageAnimalRotateEx final : public CPageAnimalRotate
{
public:
    static constexpr unsigned kDialogId = 29088;

    explicit CPageAnimalRotateEx(const SPageRotateSetup& setup, QWidget* parent = nullptr)
        : CPageAnimalRotate(setup, true, parent)
    {
    }
};
