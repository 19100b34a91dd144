/*
 * Edits a constant value and its format, and shows below them what the action's operand is bound
 * to. The two inputs go from m_setup to the controls and back through OnApply, which passes the
 * setup to UnitRecord::FromPage. The binding line is read straight from the unit and is for
 * display only.
 */
#include "units/actions/ui/PageData.h"

#include "inhouse/ui/Property.h"
#include "units/actions/OperandText.h"
#include "units/actions/UnitActData.h"
#include "units/actions/ui/FormatItems.h"
#include "units/actions/ui/OperandCheck.h"

#include "platform/CodePage.h"
#include "units/data/UnitVar.h"

#include <QComboBox>
#include <QLabel>
#include <QFormLayout>
#include <QLineEdit>

CPageData::CPageData(const SPageDataSetup& setup, QWidget* parent)
    : CPropertyPage(tr("Data"), parent)
    , m_setup(setup)
{
    setObjectName("CPageData");
}

void CPageData::OnInitDialog()
{
    m_format = new QComboBox(this);
    m_format->setObjectName("9014");
    m_format->addItems(FormatItems());
    m_format->setCurrentIndex(ItemIndex(m_setup.format, m_format->count()));
    m_value = new QLineEdit(QString::fromStdString(m_setup.value), this);
    m_value->setObjectName("1000");
    connect(m_format, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] { SetModified(); });
    connect(m_value, &QLineEdit::textEdited, this, [this] { SetModified(); });
    auto* form = new QFormLayout(this);
    form->addRow(tr("&Format:"), m_format);
    form->addRow(tr("&Value:"), m_value);
    CProperty* sheet = CProperty::Of(this);
    const auto* action = sheet ? dynamic_cast<const CUnitActData*>(sheet->m_pUnit) : nullptr;
    // The text is worked out once, when the page is built; it does not follow a binding changed
    // later while the page is open. Without a matching action the label stays empty.
    m_variable = new QLabel(action ? VariableText(action->m_bindOperand) : QString(), this);
    m_variable->setObjectName("SetsVariable");
    m_variable->setWordWrap(true);
    form->addRow(m_variable);
}

// Tries the cases in order: a variable bound directly, then a property of a source unit, then no
// binding at all. The first that applies gives the text.
QString CPageData::VariableText(const CUnitBinding& binding)
{
    if (const CUnit* variable = binding.variable.Get()) {
        const auto* address = dynamic_cast<const CUnitVar*>(variable);
        // Only a CUnitVar supplies an address. The leading space is added together with it, so a
        // variable without one gives no double space before the bracket.
        const std::string where = address ? address->FormatAddress() : std::string();
        // Both texts go into a single arg call, which replaces the markers in one pass; a name
        // that itself contains %2 is not expanded again.
        return tr("Variable: %1%2 (the action's operand is bound to it)")
            .arg(CCodePage::ToQString(variable->GetTypeName()).trimmed(),
                 where.empty() ? QString() : " " + CCodePage::ToQString(where));
    }
    if (const CUnit* source = binding.Source()) {
        std::vector<std::string> names;
        std::vector<int> kinds;
        source->ListProperties(names, kinds);
        const int index = binding.PropertyIndex();
        // The index is used only for kind 1 and inside the list: with three names, 0 to 2 give a
        // name, while 3 or -1 gives the general wording.
        const QString property = binding.Kind() == 1 && index >= 0 && size_t(index) < names.size()
                                     ? CCodePage::ToQString(names[size_t(index)])
                                     : tr("a named item");
        return tr("Variable: %1 of %2 (the action's operand is bound to it)")
            .arg(property, CCodePage::ToQString(source->GetTypeName()).trimmed());
    }
    return tr("Variable: none. The action gives the value typed above; to use a variable, bind the "
              "action's operand to it in Unit Structure.");
}

bool CPageData::OnApply()
{
    CPropertyPage::OnApply();
    CProperty* sheet = CProperty::Of(this);
    auto* action = sheet ? dynamic_cast<CUnitActData*>(sheet->m_pUnit) : nullptr;
    if (!action || !m_format)
        return true;
    // The value is checked against the format now selected, before either is stored, so a refusal
    // leaves m_setup and the action unchanged.
    if (!OperandCheck::Accepts(m_value, m_format->currentIndex(), true, m_setup, m_setup.value))
        return false;
    m_setup.format = m_format->currentIndex();
    m_setup.value = m_value->text().toStdString();
    UnitRecord::FromPage(*action, CUnitActData::Page(), m_setup);
    if (QWidget* owner = sheet->parentWidget())
        owner->update();
    return true;
}
