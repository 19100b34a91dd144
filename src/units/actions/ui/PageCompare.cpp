/*
 * Lets the user edit a comparison: two operand texts, an operator and one format shared by both
 * operands. The constructor copies the caller's setup into m_setup, OnInitDialog builds the
 * controls from that copy, and OnApply checks the operands, reads the controls back into m_setup
 * and passes it to UnitRecord::FromPage for the sheet's unit. The control pointers stay null until
 * OnInitDialog has run, so OnApply tests one of them before reading.
 */
#include "units/actions/ui/PageCompare.h"

#include "inhouse/ui/Property.h"
#include "units/actions/OperandText.h"
#include "units/actions/UnitActOpteCompare.h"
#include "units/actions/ui/FormatItems.h"
#include "units/actions/ui/OperandCheck.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

CPageCompare::CPageCompare(const SPageCompareSetup& setup, QWidget* parent)
    : CPropertyPage(tr("Compare"), parent)
    , m_setup(setup)
{
    setObjectName("CPageCompare");
}

void CPageCompare::OnInitDialog()
{
    m_op = new QComboBox(this);
    m_op->setObjectName("9013");
    // The position in this list is the stored operator, since OnApply saves currentIndex: "< less"
    // is stored as 2. Reordering the entries would change the meaning of existing setups.
    m_op->addItems({tr("> greater"), tr("== equal"), tr("< less"), tr(">= greater or equal"), tr("<= less or equal"),
                    tr("!= not equal")});
    m_op->setCurrentIndex(ItemIndex(m_setup.op, m_op->count()));
    m_format = new QComboBox(this);
    m_format->setObjectName("9014");
    m_format->addItems(FormatItems());
    m_format->setCurrentIndex(ItemIndex(m_setup.format, m_format->count()));
    m_first = new QLineEdit(QString::fromStdString(m_setup.first), this);
    m_first->setObjectName("9009");
    m_second = new QLineEdit(QString::fromStdString(m_setup.second), this);
    m_second->setObjectName("9010");
    // Connected after the indexes are set, so filling the combos does not mark the page modified.
    for (QComboBox* combo : {m_op, m_format})
        connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] { SetModified(); });
    for (QLineEdit* edit : {m_first, m_second})
        connect(edit, &QLineEdit::textEdited, this, [this] { SetModified(); });
    auto* form = new QFormLayout(this);
    form->addRow(tr("&First operand:"), m_first);
    form->addRow(tr("&Operator:"), m_op);
    form->addRow(tr("&Second operand:"), m_second);
    form->addRow(tr("&Format:"), m_format);
}

bool CPageCompare::OnApply()
{
    CPropertyPage::OnApply();
    CProperty* sheet = CProperty::Of(this);
    auto* action = sheet ? dynamic_cast<CUnitActOpteCompare*>(sheet->m_pUnit) : nullptr;
    if (!action || !m_op)
        return true;
    // Both operands are checked against the format now selected, not the one in m_setup. A refusal
    // returns before m_setup or the action is touched, and a refused first operand leaves the
    // second unchecked.
    if (!OperandCheck::Accepts(m_first, m_format->currentIndex(), true, m_setup, m_setup.first) ||
        !OperandCheck::Accepts(m_second, m_format->currentIndex(), true, m_setup, m_setup.second))
        return false;
    m_setup.op = m_op->currentIndex();
    m_setup.format = m_format->currentIndex();
    m_setup.first = m_first->text().toStdString();
    m_setup.second = m_second->text().toStdString();
    UnitRecord::FromPage(*action, CUnitActOpteCompare::Page(), m_setup);
    if (QWidget* owner = sheet->parentWidget())
        owner->update();
    return true;
}
