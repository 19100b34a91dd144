#include "units/actions/ui/PageATriangle.h"

#include "inhouse/ui/Property.h"
#include "platform/FloatText.h"
#include "units/actions/OperandText.h"
#include "units/actions/UnitActATriangle.h"
#include "units/actions/ui/OperandCheck.h"
#include "units/actions/ui/RadioRow.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDoubleValidator>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>

CPageATriangle::CPageATriangle(const SPageATriangleSetup& setup, QWidget* parent)
    : CPropertyPage(tr("Inverse trigonometry"), parent)
    , m_setup(setup)
{
    setObjectName("CPageATriangle");
}

void CPageATriangle::OnInitDialog()
{
    // The shortest text that reads back as the stored float: OK on the page
    // as it opened keeps the operand to the bit.
    m_shown = CFloatText::Shortest(m_setup.value);
    m_value = new QLineEdit(QString::fromStdString(m_shown), this);
    m_value->setObjectName("1323");
    auto* numbers = new QDoubleValidator(m_value);
    numbers->setLocale(QLocale::c());
    m_value->setValidator(numbers);
    QHBoxLayout* functions = RadioRow(
        this, m_function, {{"1319", tr("arcsin")}, {"1320", tr("arccos")}, {"1321", tr("arctan")}, {"1322", tr("arcctan")}},
        m_setup.function);
    QHBoxLayout* units = RadioRow(this, m_unit, {{"1329", tr("&Degrees")}, {"1328", tr("&Radians")}}, m_setup.unit);
    for (QButtonGroup* group : {m_function, m_unit})
        connect(group, &QButtonGroup::buttonClicked, this, [this] { SetModified(); });
    connect(m_value, &QLineEdit::textEdited, this, [this] { SetModified(); });
    auto* form = new QFormLayout(this);
    form->addRow(tr("Function:"), functions);
    form->addRow(tr("&Operand:"), m_value);
    form->addRow(tr("Result in:"), units);
}

bool CPageATriangle::OnApply()
{
    CProperty* sheet = CProperty::Of(this);
    auto* action = sheet ? dynamic_cast<CUnitActATriangle*>(sheet->m_pUnit) : nullptr;
    if (!action || !m_value)
        return CPropertyPage::OnApply();
    // The operand as shown goes back as it came; a text typed must be one
    // number the float holds ("1,000" or an empty field is refused, not
    // taken as the operand it was).
    if (!OperandCheck::Accepts(m_value, COperandText::kFloat, false, m_shown))
        return false;
    m_setup.function = m_function->checkedId();
    m_setup.unit = m_unit->checkedId();
    int32_t bits = 0;
    if (m_value->text().toStdString() != m_shown &&
        COperandText::ReadPlain(m_value->text().toStdString(), COperandText::kFloat, bits))
        m_setup.value = COperandText::AsFloat(bits);
    UnitRecord::FromPage(*action, CUnitActATriangle::Page(), m_setup);
    if (QWidget* owner = sheet->parentWidget())
        owner->update();
    return CPropertyPage::OnApply();
}
