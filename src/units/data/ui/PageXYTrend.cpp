/*
 * Shows the draw style of an XY trend as one radio group and writes the choice back to the unit.
 * OnInitDialog creates the group, and OnApply passes the checked id through m_setup to the unit
 * that the sheet holds.
 */
#include "units/data/ui/PageXYTrend.h"

#include "inhouse/ui/Property.h"
#include "units/actions/ui/RadioRow.h"
#include "units/data/UnitXYTrend.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

CPageXYTrend::CPageXYTrend(const SPageXYTrendSetup& setup, QWidget* parent)
    : CPropertyPage(tr("XY Trend"), parent), m_setup(setup)
{
    setObjectName("CPageXYTrend");
}

void CPageXYTrend::OnInitDialog()
{
    auto* layout = new QVBoxLayout(this);
    auto* box = new QGroupBox(tr("Draw style"), this);
    // RadioRow also sets m_style, which the connect call below depends on.
    box->setLayout(RadioRow(box, m_style, {{"9000", tr("Line")}, {"9001", tr("Points")}}, m_setup.drawStyle));
    layout->addWidget(box);
    layout->addStretch(1);
    connect(m_style, &QButtonGroup::idClicked, this, [this] { SetModified(); });
}

bool CPageXYTrend::OnApply()
{
    CProperty* sheet = CProperty::Of(this);
    auto* trend = sheet ? dynamic_cast<CUnitXYTrend*>(sheet->m_pUnit) : nullptr;
    // Without a matching unit or a built group nothing is stored, yet the page still reports
    // success.
    if (trend && m_style) {
        m_setup.drawStyle = m_style->checkedId();
        UnitRecord::FromPage(*trend, CUnitXYTrend::Page(), m_setup);
    }
    return true;
}
