/*
 * Edits two operand texts and a format for each on behalf of the action behind the property sheet.
 * OnInitDialog fills the controls from the page's copy of the setup; OnApply checks both operands,
 * copies the four controls into that copy and hands it to the action. The copying starts only once
 * both checks have passed, so a refused operand never reaches the action.
 */
#include "units/actions/ui/PageExponent.h"

#include "inhouse/ui/Property.h"
#include "units/actions/OperandText.h"
#include "units/actions/UnitActExponent.h"
#include "units/actions/ui/FormatItems.h"
#include "units/actions/ui/OperandCheck.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

CPageExponent::CPageExponent(const SPageExponentSetup& setup, QWidget* parent)
    : CPropertyPage(tr("Exponent"), parent)
    , m_setup(setup)
{
    setObjectName("CPageExponent");
}

void CPageExponent::OnInitDialog()
{
    m_first = new QLineEdit(QString::fromStdString(m_setup.first), this);
    m_first->setObjectName("1016");
    m_second = new QLineEdit(QString::fromStdString(m_setup.second), this);
    m_second->setObjectName("1115");
    m_firstFormat = new QComboBox(this);
    m_firstFormat->setObjectName("9015");
    m_firstFormat->addItems(FormatItems());
    m_firstFormat->setCurrentIndex(ItemIndex(m_setup.firstFormat, m_firstFormat->count()));
    m_secondFormat = new QComboBox(this);
    m_secondFormat->setObjectName("9016");
    m_secondFormat->addItems(FormatItems());
    m_secondFormat->setCurrentIndex(ItemIndex(m_setup.secondFormat, m_secondFormat->count()));
    // Connected after the initial indexes are set, so filling the combos does not mark the page
    // modified.
    for (QComboBox* combo : {m_firstFormat, m_secondFormat})
        connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] { SetModified(); });
    for (QLineEdit* edit : {m_first, m_second})
        connect(edit, &QLineEdit::textEdited, this, [this] { SetModified(); });
    auto* form = new QFormLayout(this);
    form->addRow(tr("&First operand:"), m_first);
    form->addRow(tr("First f&ormat:"), m_firstFormat);
    form->addRow(tr("&Second operand:"), m_second);
    form->addRow(tr("Second fo&rmat:"), m_secondFormat);
}

bool CPageExponent::OnApply()
{
    CProperty* sheet = CProperty::Of(this);
    auto* action = sheet ? dynamic_cast<CUnitActExponent*>(sheet->m_pUnit) : nullptr;
    // m_first is null until OnInitDialog has run; a page that was never built has no controls to
    // read.
    if (!action || !m_first)
        return CPropertyPage::OnApply();
    // Each operand is checked against the format now chosen in its combo, not the stored one, and
    // together with its previously stored text. The checks must therefore come before the
    // assignments below overwrite m_setup.
    if (!OperandCheck::Accepts(m_first, m_firstFormat->currentIndex(), false, m_setup, m_setup.first) ||
        !OperandCheck::Accepts(m_second, m_secondFormat->currentIndex(), false, m_setup, m_setup.second))
        return false;
    m_setup.firstFormat = m_firstFormat->currentIndex();
    m_setup.secondFormat = m_secondFormat->currentIndex();
    m_setup.first = m_first->text().toStdString();
    m_setup.second = m_second->text().toStdString();
    UnitRecord::FromPage(*action, CUnitActExponent::Page(), m_setup);
    return CPropertyPage::OnApply();
}
