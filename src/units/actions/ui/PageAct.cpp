#include "units/actions/ui/PageAct.h"

#include "inhouse/ui/PageFieldCheck.h"
#include "inhouse/ui/Property.h"
#include "inhouse/ui/WholeNumber.h"
#include "model/UnitAct.h"
#include "platform/CodePage.h"
#include "units/actions/ActionSheet.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cstdint>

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
    // The number the text stands for, read as the action reads it, must
    // fit where the action keeps it; a text that is not all one number
    // ("12abc", "abc") is refused, not read up to its first other character.
    long long number = 0;
    if (m_value->text().toStdString() != m_setup.value) {
        if (!PageFieldCheck::WholeNumber(m_value->text(), m_setup.hex ? 16 : 10, number)) {
            // Named as the range refusal names it: by the label, else by the
            // operand's property name.
            const SPropertyPageSetup::SLimit* limit = m_setup.LimitOf(&m_setup.value);
            const QString field = limit && PageFieldCheck::FieldName(m_value).isEmpty()
                                      ? CCodePage::ToQString(limit->name)
                                      : QString();
            return PageFieldCheck::RefuseNotANumber(m_value,
                                                    m_setup.hex ? ENumberKind::Hexadecimal : ENumberKind::Whole,
                                                    limit ? limit->low : INT32_MIN, limit ? limit->high : INT32_MAX,
                                                    field);
        }
        if (!PageFieldCheck::Accepts(m_value, number, m_setup, &m_setup.value))
            return false;
    }
    m_setup.value = m_value->text().toStdString();
    UnitRecord::FromPage(*action, CActionSheet::ValuePage(), m_setup);
    update();
    return true;
}
