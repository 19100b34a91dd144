#pragma once

#include "app/PagePrintWindowSetup.h"
#include "platform/ui/PropertyPage.h"

class QButtonGroup;
class QLineEdit;
class QSpinBox;

// The print window page: name, second text, the size of the printed window
// and the print unit's option. Controls: 1234 height, 1097 second text, 1233
// width, 9043 and 9044 the option's radio buttons, 1000 name.
class CPagePrintWindow final : public CPropertyPage
{
public:
    static constexpr int IDD = 285;
    static constexpr int kOptionCount = 2;

    explicit CPagePrintWindow(const SPagePrintWindowSetup& setup, QWidget* parent = nullptr);

    void OnInitDialog() override;
    bool OnApply() override;

    // Registers the page with the property-sheet service.
    static void Register();

private:
    SPagePrintWindowSetup::SValues* m_values = nullptr;
    int m_panelWidth = 0;
    int m_panelHeight = 0;
    QSpinBox* m_height = nullptr;
    QLineEdit* m_text2 = nullptr;
    QSpinBox* m_width = nullptr;
    QButtonGroup* m_option = nullptr;
    QLineEdit* m_name = nullptr;
};
