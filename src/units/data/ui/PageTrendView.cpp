/*
 * Offers a trend's display choices as three radio groups, filled from a copy of the setup.
 * OnInitDialog creates the groups, so OnApply has nothing to store until it has run. A click only
 * marks the page modified; OnApply then finds the unit through the property sheet, collects the
 * checked ids in m_setup and passes them on in one exchange.
 */
#include "units/data/ui/PageTrendView.h"

#include "inhouse/ui/Property.h"
#include "units/actions/ui/RadioRow.h"
#include "units/data/UnitTrend.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

QButtonGroup* Group(QWidget* page, QVBoxLayout* layout, const QString& title,
                    std::initializer_list<std::pair<const char*, QString>> buttons, int checked)
{
    auto* box = new QGroupBox(title, page);
    // Starts null and is set by RadioRow, which therefore has to run before the return.
    QButtonGroup* group = nullptr;
    auto* row = RadioRow(box, group, buttons, checked);
    box->setLayout(row);
    layout->addWidget(box);
    return group;
}

} // namespace

CPageTrendView::CPageTrendView(const SPageTrendViewSetup& setup, QWidget* parent)
    : CPropertyPage(tr("Display"), parent), m_setup(setup)
{
    setObjectName("CPageTrendView");
}

void CPageTrendView::OnInitDialog()
{
    auto* layout = new QVBoxLayout(this);
    m_style = Group(this, layout, tr("Draw style"), {{"9000", tr("Line")}, {"9001", tr("Points")}, {"9002", tr("Bars")}},
                    m_setup.drawStyle);
    m_start = Group(this, layout, tr("Start position"),
                    {{"1143", tr("At the start")}, {"1144", tr("A little in")}, {"1145", tr("Further in")}},
                    m_setup.startPosition);
    m_direction = Group(this, layout, tr("Direction"), {{"1277", tr("Left to right")}, {"1278", tr("Top to bottom")}},
                        m_setup.direction);
    layout->addStretch(1);
    for (QButtonGroup* g : {m_style, m_start, m_direction})
        connect(g, &QButtonGroup::idClicked, this, [this] { SetModified(); });
}

bool CPageTrendView::OnApply()
{
    CProperty* sheet = CProperty::Of(this);
    auto* trend = sheet ? dynamic_cast<CUnitTrend*>(sheet->m_pUnit) : nullptr;
    // m_style stands for all three groups, since OnInitDialog creates them together. A sheet whose
    // unit is not a CUnitTrend also counts as applied.
    if (!trend || !m_style)
        return true;
    // checkedId gives -1 for a group with no checked button, so m_setup can carry -1 into
    // FromPage.
    m_setup.startPosition = m_start->checkedId();
    m_setup.direction = m_direction->checkedId();
    m_setup.drawStyle = m_style->checkedId();
    UnitRecord::FromPage(*trend, CUnitTrend::ViewPage(), m_setup);
    if (sheet->m_pOwnerWnd)
        sheet->m_pOwnerWnd->update();
    return true;
}
