#pragma once

#include "platform/ui/PropertyPage.h"
#include "units/actions/ConvertPageSetup.h"

class QComboBox;
class QFormLayout;
class QLineEdit;

// The conversion action's page: the input and output formats (combos 9015,
// 9016), the input range (edits 21010 minimum, 21009 maximum), the value
// (1000) and the output range (1018 minimum, 1019 maximum), each text read
// back in the prefixed form by its format.
class CPageConvert : public CPropertyPage
{
public:
    static constexpr unsigned kDialogId = 273;

    explicit CPageConvert(const SPageConvertSetup& setup, QWidget* parent = nullptr);

    void OnInitDialog() override;
    bool OnApply() override;

protected:
    SPageConvertSetup m_setup;
    QFormLayout* m_form = nullptr;

private:
    QComboBox* m_inFormat = nullptr;
    QComboBox* m_outFormat = nullptr;
    QLineEdit* m_inMin = nullptr;
    QLineEdit* m_inMax = nullptr;
    QLineEdit* m_value = nullptr;
    QLineEdit* m_outMin = nullptr;
    QLineEdit* m_outMax = nullptr;
};
