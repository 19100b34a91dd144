/*
 * Edits a logic action's operator and its two one-bit operands. The operator decides whether the
 * second operand can be typed, both when the page opens and on each later change. OnApply lets the
 * base class run first, then checks both operands, and only after that passes the page's copy of
 * the setup to the action and repaints the sheet's parent.
 */
#include "units/actions/ui/PageLogic.h"

#include "inhouse/ui/Property.h"
#include "units/actions/UnitActOpteLogic.h"
#include "units/actions/ui/DecimalEdit.h"
#include "units/actions/ui/FormatItems.h"

#include <QComboBox>
#include <QFormLayout>
#include <QIntValidator>
#include <QLineEdit>

CPageLogic::CPageLogic(const SPageLogicSetup& setup, QWidget* parent)
    : CPropertyPage(tr("Logic"), parent)
    , m_setup(setup)
{
    setObjectName("CPageLogic");
}

void CPageLogic::OnInitDialog()
{
    m_op = new QComboBox(this);
    m_op->setObjectName("9035");
    m_op->addItems({tr("And"), tr("OR"), tr("Not")});
    m_op->setCurrentIndex(ItemIndex(m_setup.op, m_op->count()));
    m_first = new QLineEdit(QString::number(m_setup.first), this);
    m_first->setObjectName("9009");
    m_second = new QLineEdit(QString::number(m_setup.second), this);
    m_second->setObjectName("9010");
    // Numbers only, as the panel's bits are typed as 0 or 1.
    for (QLineEdit* edit : {m_first, m_second}) {
        // The validator has no range, so it keeps out letters but lets a 5 be typed; the limit of
        // 0 to 1 is applied in OnApply.
        edit->setValidator(new QIntValidator(edit));
        connect(edit, &QLineEdit::textEdited, this, [this] { SetModified(); });
    }
    // Set by hand for the opening state, because the handler below is connected after the index
    // was chosen and runs only on later changes.
    m_second->setEnabled(m_setup.op != CUnitActOpteLogic::kNot);
    connect(m_op, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int index) {
        m_second->setEnabled(index != CUnitActOpteLogic::kNot);
        SetModified();
    });
    auto* form = new QFormLayout(this);
    form->addRow(tr("&Operator:"), m_op);
    form->addRow(tr("&First operand:"), m_first);
    form->addRow(tr("&Second operand:"), m_second);
}

bool CPageLogic::OnApply()
{
    CPropertyPage::OnApply();
    CProperty* sheet = CProperty::Of(this);
    auto* action = sheet ? dynamic_cast<CUnitActOpteLogic*>(sheet->m_pUnit) : nullptr;
    if (!action || !m_op)
        return true;
    // Each operand is a bit: 0 or 1 as typed, any other number refused
    // rather than stored as 1.
    if (!ReadDecimal(m_first, m_setup.first, 0, 1) || !ReadDecimal(m_second, m_setup.second, 0, 1))
        return false;
    m_setup.op = m_op->currentIndex();
    UnitRecord::FromPage(*action, CUnitActOpteLogic::Page(), m_setup);
    if (QWidget* owner = sheet->parentWidget())
        owner->update();
    return true;
}
