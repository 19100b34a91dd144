/*
 * Edits the single decimal value of a character-input element, from the page's copy of the setup
 * to the edit and back through OnApply.
 */
#include "units/actions/ui/PageInputchar.h"

#include "inhouse/ui/Property.h"
#include "units/actions/UnitActInputchar.h"
#include "units/actions/ui/DecimalEdit.h"

#include <QFormLayout>
#include <QLineEdit>

CPageInputchar::CPageInputchar(const SPageInputcharSetup& setup, QWidget* parent)
    : CPropertyPage(tr("Character Input"), parent)
    , m_setup(setup)
{
    setObjectName("CPageInputchar");
}

void CPageInputchar::OnInitDialog()
{
    m_value = DecimalEdit(this, "1323", m_setup.value);
    auto* form = new QFormLayout(this);
    form->addRow(tr("&Value:"), m_value);
}

bool CPageInputchar::OnApply()
{
    CProperty* sheet = CProperty::Of(this);
    auto* element = sheet ? dynamic_cast<CUnitActInputchar*>(sheet->m_pUnit) : nullptr;
    // Without a matching element or a built edit the store is skipped, but the base class's apply
    // still runs; a refused number returns before either.
    if (element && m_value) {
        if (!ReadDecimal(m_value, m_setup.value, m_setup))
            return false;
        UnitRecord::FromPage(*element, CUnitActInputchar::Page(), m_setup);
    }
    return CPropertyPage::OnApply();
}
