#pragma once

#include "app/PageWarnSetup.h"
#include "platform/ui/PropertyPage.h"

class CColorComboBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

// The alarm window page: name, second text, size, background colour and how
// often the panel shows the window again while the alarm lasts. Controls:
// 9058 interval, 1000 name, 1097 second text, 1234 height, 1233 width, 1011
// colour.
class CPageWarn final : public CPropertyPage
{
public:
    static constexpr int IDD = 9106;
    // The interval of each entry of the combo (strings 57697 to 57704).
    static constexpr int kIntervals[] = {0, 5, 10, 30, 60, 300, 600, 1800};

    explicit CPageWarn(const SPageWarnSetup& setup, QWidget* parent = nullptr);

    void OnInitDialog() override;
    bool OnApply() override;

    void SetColor(uint32_t colour);
    uint32_t GetColor() const;

    // Registers the page with the property-sheet service.
    static void Register();

private:
    SPageWarnSetup::SValues* m_values = nullptr;
    int m_panelWidth = 0;
    int m_panelHeight = 0;
    QComboBox* m_interval = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_text2 = nullptr;
    QSpinBox* m_height = nullptr;
    QSpinBox* m_width = nullptr;
    CColorComboBox* m_colour = nullptr;
};
