/*
 * Sets up a trigonometric function, its operand and the operand's format and type. OnInitDialog
 * fills three radio groups and one edit from m_setup. OnApply first has the operand checked
 * against the chosen format, then copies the controls into m_setup and passes it to the action.
 * The operand stays text throughout this page and is not converted to a number here.
 */
#include "units/actions/ui/PageTriangle.h"

#include "inhouse/ui/Property.h"
#include "units/actions/OperandText.h"
#include "units/actions/UnitActTriangle.h"
#include "units/actions/ui/OperandCheck.h"
#include "units/actions/ui/RadioRow.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>

CPageTriangle::CPageTriangle(const SPageTriangleSetup& setup, QWidget* parent)
    : CPropertyPage(tr("Trigonometry"), parent)
    , m_setup(setup)
{
    setObjectName("CPageTriangle");
}

void CPageTriangle::OnInitDialog()
{
    // Qt's default tab order follows the order of creation, so it starts with the formats although
    // the form shows the functions first.
    QHBoxLayout* formats = RadioRow(this, m_format,
                                    {{"9003", tr("&Decimal")}, {"9004", tr("&Hexadecimal")}, {"9005", tr("F&loat")},
                                     {"9011", tr("&Unsigned")}},
                                    m_setup.format);
    m_value = new QLineEdit(QString::fromStdString(m_setup.value), this);
    m_value->setObjectName("1323");
    QHBoxLayout* units = RadioRow(this, m_unit, {{"1329", tr("&Integer")}, {"1328", tr("&Real")}}, m_setup.unit);
    QHBoxLayout* functions =
        RadioRow(this, m_function, {{"1314", tr("sin")}, {"1315", tr("cos")}, {"1316", tr("tan")}, {"1317", tr("ctan")}},
                 m_setup.function);
    // The groups are set by the RadioRow calls above, so this loop must follow them. buttonClicked
    // fires for user clicks, not for choices made in code.
    for (QButtonGroup* group : {m_format, m_unit, m_function})
        connect(group, &QButtonGroup::buttonClicked, this, [this] { SetModified(); });
    connect(m_value, &QLineEdit::textEdited, this, [this] { SetModified(); });
    auto* form = new QFormLayout(this);
    form->addRow(tr("Function:"), functions);
    form->addRow(tr("&Operand (radians):"), m_value);
    form->addRow(tr("Format:"), formats);
    form->addRow(tr("Operand type:"), units);
}

bool CPageTriangle::OnApply()
{
    CProperty* sheet = CProperty::Of(this);
    auto* action = sheet ? dynamic_cast<CUnitActTriangle*>(sheet->m_pUnit) : nullptr;
    if (!action || !m_value)
        return CPropertyPage::OnApply();
    // Must come before the assignments below, since it is given m_setup.value as it stood before
    // this apply. With no format button chosen it checks against the stored format.
    if (!OperandCheck::Accepts(m_value, m_format->checkedId() >= 0 ? m_format->checkedId() : m_setup.format, false,
                               m_setup, m_setup.value))
        return false;
    m_setup.format = m_format->checkedId();
    m_setup.function = m_function->checkedId();
    m_setup.value = m_value->text().toStdString();
    m_setup.unit = m_unit->checkedId();
    UnitRecord::FromPage(*action, CUnitActTriangle::Page(), m_setup);
    // Repaints the window that owns the sheet, if there is one.
    if (QWidget* owner = sheet->parentWidget())
        owner->update();
    return CPropertyPage::OnApply();
}
