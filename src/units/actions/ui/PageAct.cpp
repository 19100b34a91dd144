#include "units/actions/ui/PageAct.h"

#include "inhouse/ui/Property.h"
#include "model/UnitAct.h"
#include "units/actions/OperandText.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cstdlib>

CPageAct::CPageAct(const SPageActSetup& setup, QWidget* parent)
    : CPropertyPage(tr("Action"), parent)
    , m_setup(setup)
{
    setObjectName("CPageAct");
}

void CPageAct::OnInitDialog()
{
    m_label = new QLabel(QString::fromStdString(m_setup.label), this);
    m_label->setObjectName("1167");
    m_value = new QLineEdit(QString::fromStdString(m_setup.value), this);
    m_value->setObjectName("1000");
    m_label->setBuddy(m_value);
    connect(m_value, &QLineEdit::textEdited, this, [this] { SetModified(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_value);
    layout->addStretch(1);
}

bool CPageAct::OnApply()
{
    CProperty* sheet = CProperty::Of(this);
    auto* action = sheet ? dynamic_cast<CUnitAct*>(sheet->m_pUnit) : nullptr;
    if (!action || !m_value)
        return true;
    const std::string text = m_value->text().toStdString();
    const uint32_t key = action->GetTypeKey();
    if (key == kInputKey || key == kLocationInputKey)
        COperandText::ReadPlain(text, COperandText::kHex, action->m_operand);
    else
        action->m_operand = std::atoi(text.c_str());
    update();
    return true;
}
