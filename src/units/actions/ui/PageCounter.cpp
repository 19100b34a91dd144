/*
 * Holds two similar pages, one for counting and one for pulses, each with two radio groups and a
 * number; the pulse page adds a check box. Both fill their controls from their own m_setup in
 * OnInitDialog. On apply they collect the choices, read the number and pass the setup to
 * UnitRecord::FromPage, and the base OnApply comes last.
 */
#include "units/actions/ui/PageCounter.h"

#include "inhouse/ui/Property.h"
#include "units/actions/UnitActCounter.h"
#include "units/actions/UnitActPulse.h"
#include "units/actions/ui/DecimalEdit.h"
#include "units/actions/ui/RadioRow.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>

namespace {

// buttonClicked comes from the user pressing a button and not from a selection made in code. The
// page is the connection's context, so the connection ends when the page is destroyed.
void MarkOnClick(CPropertyPage* page, QButtonGroup* group)
{
    QObject::connect(group, &QButtonGroup::buttonClicked, page, [page] { page->SetModified(); });
}

} // namespace

CPageCounter::CPageCounter(const SPageCounterSetup& setup, QWidget* parent)
    : CPropertyPage(tr("Counter"), parent)
    , m_setup(setup)
{
    setObjectName("CPageCounter");
}

void CPageCounter::OnInitDialog()
{
    // RadioRow sets m_first to the new button group and returns the row's layout, so the groups
    // can be used only after these calls.
    QHBoxLayout* first = RadioRow(this, m_first, {{"1332", tr("&On")}, {"1333", tr("O&ff")}}, m_setup.first);
    QHBoxLayout* second = RadioRow(this, m_second, {{"1237", tr("O&n")}, {"1238", tr("Of&f")}}, m_setup.second);
    MarkOnClick(this, m_first);
    MarkOnClick(this, m_second);
    m_number = DecimalEdit(this, "1323", m_setup.number);
    auto* form = new QFormLayout(this);
    form->addRow(tr("Count:"), first);
    form->addRow(tr("Reset:"), second);
    form->addRow(tr("&Number:"), m_number);
}

bool CPageCounter::OnApply()
{
    CProperty* sheet = CProperty::Of(this);
    auto* action = sheet ? dynamic_cast<CUnitActCounter*>(sheet->m_pUnit) : nullptr;
    if (!action || !m_number)
        return CPropertyPage::OnApply();
    m_setup.first = m_first->checkedId();
    m_setup.second = m_second->checkedId();
    // A number that cannot be read stops the apply before the action is written, although m_setup
    // already holds the new radio choices.
    if (!ReadDecimal(m_number, m_setup.number, m_setup))
        return false;
    UnitRecord::FromPage(*action, CUnitActCounter::Page(), m_setup);
    return CPropertyPage::OnApply();
}

CPagePulse::CPagePulse(const SPagePulseSetup& setup, QWidget* parent)
    : CPropertyPage(tr("Pulse"), parent)
    , m_setup(setup)
{
    setObjectName("CPagePulse");
}

void CPagePulse::OnInitDialog()
{
    // Control names are reused between the two pages: 1332 and 1333 are the second group here but
    // the first group on the counter page, so a lookup by name has to start from the right page.
    QHBoxLayout* first = RadioRow(this, m_first, {{"9041", tr("&On")}, {"1240", tr("O&ff")}}, m_setup.first);
    QHBoxLayout* second = RadioRow(this, m_second, {{"1332", tr("O&n")}, {"1333", tr("Of&f")}}, m_setup.second);
    MarkOnClick(this, m_first);
    MarkOnClick(this, m_second);
    m_number = DecimalEdit(this, "1323", m_setup.number);
    m_option = new QCheckBox(tr("O&ption"), this);
    m_option->setObjectName("1253");
    m_option->setChecked(m_setup.option);
    // clicked is not emitted by setChecked, so showing the stored option does not mark the page.
    connect(m_option, &QCheckBox::clicked, this, [this] { SetModified(); });
    auto* form = new QFormLayout(this);
    form->addRow(tr("Pulse:"), first);
    form->addRow(tr("Level:"), second);
    form->addRow(tr("&Number:"), m_number);
    form->addRow(m_option);
}

bool CPagePulse::OnApply()
{
    CProperty* sheet = CProperty::Of(this);
    auto* action = sheet ? dynamic_cast<CUnitActPulse*>(sheet->m_pUnit) : nullptr;
    if (!action || !m_number)
        return CPropertyPage::OnApply();
    m_setup.first = m_first->checkedId();
    m_setup.second = m_second->checkedId();
    // The same order as on the counter page: a refused number returns before the option is read
    // and before the action is written.
    if (!ReadDecimal(m_number, m_setup.number, m_setup))
        return false;
    m_setup.option = m_option->isChecked();
    UnitRecord::FromPage(*action, CUnitActPulse::Page(), m_setup);
    return CPropertyPage::OnApply();
}
