#pragma once

#include "inhouse/templates/GaugeTemplateEdit.h"
#include "platform/ui/PropertyPage.h"

#include <QPointer>

#include <vector>

class CColorComboBox;
class QCheckBox;
class QComboBox;
class QLineEdit;

// The page of the gauge plug-ins: the range (minimum and maximum), the
// slider's step, whether the valve writes its bit, the progress ring's style
// and the colours of the template's colour parts, as far as the template
// has them. Controls: "GaugeMin", "GaugeMax", "GaugeStep", "GaugeWrites",
// "GaugeStyle" and "GaugeColor<part>". Applying writes only what differs
// from the template; a maximum not above the minimum or a step below 1 is
// refused with a message that names the field typed and the rule, and the
// page stays open.
class CPageGaugeTemplate final : public CPropertyPage
{
public:
    explicit CPageGaugeTemplate(const SPageGaugeTemplateSetup& setup, QWidget* parent = nullptr);

    QPointer<QWidget> m_pOwnerWnd;

    void OnInitDialog() override;
    bool OnApply() override;

private:
    QLineEdit* Number(const char* name, int32_t value);
    // The page's values; false (with the language string of the reason and
    // the field it is about) when a number does not read or the values break
    // a rule of the template.
    bool Collect(SGaugeTemplateValues& out, int* reasonId, QLineEdit** field) const;

    SPageGaugeTemplateSetup m_setup;
    QLineEdit* m_min = nullptr;
    QLineEdit* m_max = nullptr;
    QLineEdit* m_step = nullptr;
    QCheckBox* m_writes = nullptr;
    QComboBox* m_style = nullptr;
    std::vector<CColorComboBox*> m_colors;
};
