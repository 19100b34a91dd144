/*
 * Edits the three numbers of a loop action. OnApply reads them in turn into the page's copy of the
 * setup and stops at the first one refused; only when all three are read does the copy go to the
 * action.
 */
#include "units/actions/ui/PageFor.h"

#include "inhouse/ui/Property.h"
#include "units/actions/UnitActFor.h"
#include "units/actions/ui/DecimalEdit.h"

#include <QFormLayout>
#include <QLineEdit>

CPageFor::CPageFor(const SPageForSetup& setup, QWidget* parent)
    : CPropertyPage(tr("Loop"), parent)
    , m_setup(setup)
{
    setObjectName("CPageFor");
}

void CPageFor::OnInitDialog()
{
    m_first = DecimalEdit(this, "9022", m_setup.first);
    m_second = DecimalEdit(this, "9021", m_setup.second);
    m_third = DecimalEdit(this, "1323", m_setup.third);
    auto* form = new QFormLayout(this);
    form->addRow(tr("&From:"), m_first);
    form->addRow(tr("&To:"), m_second);
    form->addRow(tr("&Step:"), m_third);
}

bool CPageFor::OnApply()
{
    CProperty* sheet = CProperty::Of(this);
    auto* action = sheet ? dynamic_cast<CUnitActFor*>(sheet->m_pUnit) : nullptr;
    if (!action || !m_first)
        return true;
    if (!ReadDecimal(m_first, m_setup.first, m_setup))
        return false;
    if (!ReadDecimal(m_second, m_setup.second, m_setup))
        return false;
    if (!ReadDecimal(m_third, m_setup.third, m_setup))
        return false;
    UnitRecord::FromPage(*action, CUnitActFor::Page(), m_setup);
    // The sheet's parent, if it has one, is scheduled for a repaint so that it can show the new
    // numbers.
    if (QWidget* owner = sheet->parentWidget())
        owner->update();
    return true;
}
