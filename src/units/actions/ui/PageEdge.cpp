#include "units/actions/ui/PageEdge.h"

#include "inhouse/ui/Property.h"
#include "units/actions/UnitActEdge.h"
#include "units/actions/ui/DecimalEdit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

CPageEdge::CPageEdge(const SPageEdgeSetup& setup, QWidget* parent)
    : CPropertyPage(tr("Edge"), parent)
    , m_setup(setup)
{
    setObjectName("CPageEdge");
}

void CPageEdge::OnInitDialog()
{
    m_mode = new QComboBox(this);
    m_mode->setObjectName("9023");
    m_mode->addItems({tr("Rising edge"), tr("Falling edge")});
    m_mode->setCurrentIndex(m_setup.mode >= 0 && m_setup.mode < m_mode->count() ? m_setup.mode : -1);
    connect(m_mode, &QComboBox::currentIndexChanged, this, [this] { SetModified(); });
    m_value = DecimalEdit(this, "1323", m_setup.value);
    auto* form = new QFormLayout(this);
    form->addRow(tr("&Mode:"), m_mode);
    form->addRow(tr("&Value:"), m_value);
}

bool CPageEdge::OnApply()
{
    const bool result = CPropertyPage::OnApply();
    CProperty* sheet = CProperty::Of(this);
    auto* action = sheet ? dynamic_cast<CUnitActEdge*>(sheet->m_pUnit) : nullptr;
    if (!action || !m_mode)
        return result;
    // A stored mode the list does not show stays as it is.
    if (m_mode->currentIndex() >= 0)
        m_setup.mode = uint8_t(m_mode->currentIndex());
    // The value is on or off: a typed number other than 0 or 1 is refused
    // rather than taken as on; a stored one goes back as on or off.
    if (!ReadDecimal(m_value, m_setup.value, 0, CUnitActEdge::kMaxValue))
        return false;
    m_setup.value = m_setup.value != 0 ? 1 : 0;
    UnitRecord::FromPage(*action, CUnitActEdge::Page(), m_setup);
    return result;
}
