/*
 * Edits the macro function an action calls and its option flag. OnInitDialog lists the functions
 * given in m_setup but also accepts a name that is not among them. OnApply works against the
 * action itself: it starts from the action's present name and sets name and flag there, leaving
 * m_setup as it was.
 */
#include "units/actions/ui/PageCallMacro.h"

#include "inhouse/ui/PageTextCheck.h"
#include "inhouse/ui/Property.h"
#include "platform/CodePage.h"
#include "units/actions/UnitActCallMacro.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QRadioButton>

CPageCallMacro::CPageCallMacro(const SPageCallMacroSetup& setup, QWidget* parent)
    : CPropertyPage(tr("Call macro"), parent)
    , m_setup(setup)
{
    setObjectName("CPageCallMacro");
}

void CPageCallMacro::OnInitDialog()
{
    m_name = new QComboBox(this);
    m_name->setObjectName("9518");
    m_name->setEditable(true);
    // Keeps Qt from adding a typed name to the list when Enter is pressed.
    m_name->setInsertPolicy(QComboBox::NoInsert);
    int selected = -1;
    for (const std::string& function : m_setup.functions) {
        // The count before addItem is the index the new item will get. Testing for a negative
        // value keeps the first match if a name occurs twice.
        if (selected < 0 && function == m_setup.name)
            selected = m_name->count();
        m_name->addItem(CCodePage::ToQString(function));
    }
    // Names compare exactly: a name differing only in letter case is not
    // that function and stays as typed.
    m_name->setCurrentIndex(selected);
    // Must follow setCurrentIndex, because selecting -1 clears the edit text of an editable combo
    // box.
    if (selected < 0)
        m_name->setEditText(CCodePage::ToQString(m_setup.name));

    auto* off = new QRadioButton(tr("Flag off (0)"), this);
    off->setObjectName("9142");
    auto* on = new QRadioButton(tr("Flag on (1)"), this);
    on->setObjectName("9143");
    m_option = new QButtonGroup(this);
    m_option->addButton(off, 0);
    m_option->addButton(on, 1);
    // A flag other than 0 or 1 finds no button, so neither is checked.
    if (QAbstractButton* chosen = m_option->button(m_setup.option))
        chosen->setChecked(true);

    // Both signals are needed to cover typing and picking from the list. They are connected after
    // the box is filled, so opening the page does not count as a change.
    connect(m_name, &QComboBox::editTextChanged, this, [this] { SetModified(); });
    connect(m_name, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] { SetModified(); });
    connect(off, &QRadioButton::clicked, this, [this] { SetModified(); });
    connect(on, &QRadioButton::clicked, this, [this] { SetModified(); });

    auto* form = new QFormLayout(this);
    form->addRow(tr("&Macro function:"), m_name);
    form->addRow(off);
    form->addRow(on);
}

bool CPageCallMacro::OnApply()
{
    CProperty* sheet = CProperty::Of(this);
    auto* action = sheet ? dynamic_cast<CUnitActCallMacro*>(sheet->m_pUnit) : nullptr;
    if (!action || !m_name)
        return true;
    // The functions' names are bytes of the project's code page, as the
    // macro list keeps them.
    std::string name = action->GetMacroName();
    if (!PageTextCheck::Read(m_name, name, PageTextCheck::kNoLimit))
        return false;
    // Reached only when the name was accepted, so a refusal changes neither the name nor the flag.
    action->SetMacroName(name);
    // With neither button checked the id is -1, and the action keeps the flag it has.
    if (m_option->checkedId() >= 0)
        action->SetOptionFlag(m_option->checkedId());
    return true;
}
