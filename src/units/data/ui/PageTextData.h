#pragma once

#include "platform/ui/PropertyPage.h"
#include "units/data/DataPageSetups.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;

// The text unit's data page: display kind (9027 number, 9028 text), number
// format (9003, 9004, 9011, 9005), width (9029), decimals (9030), the
// alignments (1143-1145, 1146-1148), leading zeros (9039), system font
// (1253), display mode (9501) with the date and time layout (9463), the
// static text (1097) and the number (1323). Applying writes them into the
// sheet's text unit; a page the user did not change writes nothing.
class CPageTextData final : public CPropertyPage
{
public:
    // The longest text the unit's records carry (a 16-bit length with the zero).
    static constexpr int kMaxTextBytes = 65534;

    explicit CPageTextData(const SPageTextDataSetup& setup, QWidget* parent = nullptr);
    void OnInitDialog() override;
    bool OnApply() override;

private:
    void OnNumberKind();
    void OnTextKind();
    void OnDisplayMode();
    void EnableNumber(bool number);

    SPageTextDataSetup m_setup;
    QButtonGroup* m_kind = nullptr;
    QButtonGroup* m_format = nullptr;
    QButtonGroup* m_hAlign = nullptr;
    QButtonGroup* m_vAlign = nullptr;
    QLineEdit* m_width = nullptr;
    QLineEdit* m_decimals = nullptr;
    QLineEdit* m_text = nullptr;
    QLineEdit* m_number = nullptr;
    QCheckBox* m_leadingZeros = nullptr;
    QCheckBox* m_systemFont = nullptr;
    QComboBox* m_displayMode = nullptr;
    QComboBox* m_timeFormat = nullptr;
};
