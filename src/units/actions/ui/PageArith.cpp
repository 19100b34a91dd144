/*
 * Lets the user edit an arithmetic action: two operand texts, a format for each and the operator
 * between them. OnInitDialog fills the controls from m_setup, the copy taken at construction;
 * OnApply checks both operands, writes the controls back into m_setup and hands that to the action
 * the property sheet holds. The control pointers are null until OnInitDialog has run, and OnApply
 * then stores nothing.
 */
#include "units/actions/ui/PageArith.h"

#include "inhouse/ui/Property.h"
#include "units/actions/OperandText.h"
#include "units/actions/UnitActOpteGeneral.h"
#include "units/actions/ui/FormatItems.h"
#include "units/actions/ui/OperandCheck.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

CPageArith::CPageArith(const SPageArithSetup& setup, QWidget* parent)
    : CPropertyPage(tr("Arithmetic"), parent)
    , m_setup(setup)
{
    setObjectName("CPageArith");
}

void CPageArith::OnInitDialog()
{
    m_firstFormat = new QComboBox(this);
    m_firstFormat->setObjectName("1218");
    m_firstFormat->addItems(FormatItems());
    m_firstFormat->setCurrentIndex(ItemIndex(m_setup.firstFormat, m_firstFormat->count()));
    m_op = new QComboBox(this);
    m_op->setObjectName("1231");
    // The position in this list is the number OnApply saves as the operator, so multiply is stored
    // as 2; reordering the items would change what is saved.
    m_op->addItems({tr("+ add"), tr("- subtract"), tr("* multiply"), tr("/ divide")});
    m_op->setCurrentIndex(ItemIndex(m_setup.op, m_op->count()));
    m_secondFormat = new QComboBox(this);
    m_secondFormat->setObjectName("1230");
    m_secondFormat->addItems(FormatItems());
    m_secondFormat->setCurrentIndex(ItemIndex(m_setup.secondFormat, m_secondFormat->count()));
    m_first = new QLineEdit(QString::fromStdString(m_setup.first), this);
    m_first->setObjectName("9009");
    m_second = new QLineEdit(QString::fromStdString(m_setup.second), this);
    m_second->setObjectName("9010");
    // Connected only after the selections are set, so filling the page does not mark it as
    // modified.
    for (QComboBox* combo : {m_firstFormat, m_op, m_secondFormat})
        connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] { SetModified(); });
    for (QLineEdit* edit : {m_first, m_second})
        connect(edit, &QLineEdit::textEdited, this, [this] { SetModified(); });
    auto* form = new QFormLayout(this);
    form->addRow(tr("&First operand:"), m_first);
    form->addRow(tr("First f&ormat:"), m_firstFormat);
    form->addRow(tr("O&perator:"), m_op);
    form->addRow(tr("&Second operand:"), m_second);
    form->addRow(tr("Second fo&rmat:"), m_secondFormat);
}

bool CPageArith::OnApply()
{
    CPropertyPage::OnApply();
    CProperty* sheet = CProperty::Of(this);
    auto* action = sheet ? dynamic_cast<CUnitActOpteGeneral*>(sheet->m_pUnit) : nullptr;
    if (!action || !m_op)
        return true;
    // Both checks come before the first assignment to m_setup's fields below, so a bad second
    // operand does not leave a new first one half applied.
    if (!OperandCheck::Accepts(m_first, m_firstFormat->currentIndex(), true, m_setup, m_setup.first) ||
        !OperandCheck::Accepts(m_second, m_secondFormat->currentIndex(), true, m_setup, m_setup.second))
        return false;
    m_setup.op = m_op->currentIndex();
    m_setup.firstFormat = m_firstFormat->currentIndex();
    m_setup.secondFormat = m_secondFormat->currentIndex();
    m_setup.first = m_first->text().toStdString();
    m_setup.second = m_second->text().toStdString();
    UnitRecord::FromPage(*action, CUnitActOpteGeneral::Page(), m_setup);
    // Repaints the window that owns the sheet once the action has its new values.
    if (QWidget* owner = sheet->parentWidget())
        owner->update();
    return true;
}
