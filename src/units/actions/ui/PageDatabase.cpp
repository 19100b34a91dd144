/*
 * Edits a database record action: four entry names, an operation name, an option and a list of
 * fields. Add, Modify and Delete work on m_setup.fields, a private copy, and the action receives
 * that list only in OnApply. Row i of the list box stands for m_setup.fields[i], so each change
 * has to be made to both. Entered checks the input for Add and Modify, and ShowSelected fills the
 * same inputs from the chosen row.
 */
#include "units/actions/ui/PageDatabase.h"

#include "inhouse/ui/PageFieldCheck.h"
#include "inhouse/ui/PageTextCheck.h"
#include "inhouse/ui/Property.h"
#include "platform/CodePage.h"
#include "units/actions/UnitActDatabase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

// Control ids of the four entry names and the operation's name.
constexpr const char* kTextIds[5] = {"9471", "9473", "9472", "9474", "9566"};

} // namespace

CPageDatabase::CPageDatabase(const SPageDatabaseSetup& setup, QWidget* parent)
    : CPropertyPage(tr("Database"), parent)
    , m_setup(setup)
{
    setObjectName("CPageDatabase");
}

void CPageDatabase::OnInitDialog()
{
    auto* form = new QFormLayout(this);
    const QString labels[5] = {tr("Name &1:"), tr("Name &2:"), tr("Name &3:"), tr("Name &4:"), tr("&Operation:")};
    // Indexes 0 to 3 are the entry names and 4 is the operation name; OnApply relies on the same
    // order. The control ids are not ascending: index 1 is 9473 and index 2 is 9472.
    for (int i = 0; i < 5; ++i) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(kTextIds[i]);
        PageTextCheck::Show(edit, i < 4 ? m_setup.entryNames[size_t(i)] : m_setup.operationName);
        connect(edit, &QLineEdit::textEdited, this, [this] { SetModified(); });
        m_texts[size_t(i)] = edit;
        form->addRow(labels[i], edit);
    }
    m_option = new QCheckBox(tr("O&ption"), this);
    m_option->setObjectName("9331");
    m_option->setChecked(m_setup.option1 != 0);
    connect(m_option, &QCheckBox::toggled, this, [this] { SetModified(); });
    form->addRow(m_option);

    m_list = new QListWidget(this);
    m_list->setObjectName("1129");
    for (const DatabaseField& f : m_setup.fields)
        m_list->addItem(CCodePage::ToQString(f.name));
    // Typing in the three field inputs does not mark the page modified, because it changes no
    // field until Add or Modify takes it over.
    m_name = new QLineEdit(this);
    m_name->setObjectName("1000");
    m_type = new QComboBox(this);
    m_type->setObjectName("9501");
    m_type->addItems({"BIT", "BYTE", "WORD", "DWORD", "FLOAT"});
    // Starts with no type chosen, so Entered turns the entry down until the user picks one or
    // selects a field.
    m_type->setCurrentIndex(-1);
    m_number = new QLineEdit(this);
    m_number->setObjectName("1323");
    auto* add = new QPushButton(tr("&Add"), this);
    add->setObjectName("3003");
    auto* modify = new QPushButton(tr("&Modify"), this);
    modify->setObjectName("9509");
    auto* remove = new QPushButton(tr("&Delete"), this);
    remove->setObjectName("9510");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(modify);
    buttons->addWidget(remove);
    form->addRow(tr("&Fields:"), m_list);
    form->addRow(tr("Field &name:"), m_name);
    form->addRow(tr("&Type:"), m_type);
    form->addRow(tr("N&umber:"), m_number);
    form->addRow(buttons);

    connect(m_list, &QListWidget::currentRowChanged, this, [this] { ShowSelected(); });
    connect(add, &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(modify, &QPushButton::clicked, this, [this] { OnModify(); });
    connect(remove, &QPushButton::clicked, this, [this] { OnDelete(); });
}

bool CPageDatabase::Entered(DatabaseField& out) const
{
    bool ok = false;
    // A missing name, type or number, or the number 0, returns false without going through
    // PageFieldCheck; -3 or a number above the limit goes to Refuse.
    const int number = m_number->text().trimmed().toInt(&ok);
    if (m_name->text().isEmpty() || m_type->currentIndex() < 0 || !ok || number == 0)
        return false;
    // The field's number goes to the file and the panel in 16 bits: one
    // beyond is refused, not cut.
    if (number < 0 || number > CUnitActDatabase::kMaxFieldNumber)
        return PageFieldCheck::Refuse(m_number, 1, CUnitActDatabase::kMaxFieldNumber);
    // The name of the field chosen, left as it shows, keeps its bytes.
    const int row = m_list->currentRow();
    out.name = row >= 0 && size_t(row) < m_setup.fields.size() ? m_setup.fields[size_t(row)].name : std::string();
    // out.name is both input and result: it carries the stored bytes in and the accepted name out,
    // which is why it is set just before.
    if (!PageTextCheck::Read(m_name, out.name, CUnitActDatabase::kMaxFieldName))
        return false;
    out.type = m_type->currentIndex();
    out.number = number;
    return true;
}

void CPageDatabase::ShowSelected()
{
    // No selection gives -1. The upper bound also matters during OnDelete, which shortens the
    // fields before the list box and so may leave a row past their end for a moment.
    const int row = m_list->currentRow();
    if (row < 0 || size_t(row) >= m_setup.fields.size())
        return;
    const DatabaseField& f = m_setup.fields[size_t(row)];
    PageTextCheck::Show(m_name, f.name);
    m_number->setText(QString::number(f.number));
    m_type->setCurrentIndex(f.type);
}

void CPageDatabase::OnAdd()
{
    DatabaseField f;
    // Entered runs first, so a bad number is reported even when the list is full; a full list then
    // adds nothing.
    if (!Entered(f) || m_setup.fields.size() >= CUnitActDatabase::kMaxFields)
        return;
    // The field is stored before the new row is selected, because selecting it calls ShowSelected,
    // which looks it up in m_setup.fields.
    m_setup.fields.push_back(f);
    m_list->addItem(CCodePage::ToQString(f.name));
    m_list->setCurrentRow(m_list->count() - 1);
    SetModified();
}

void CPageDatabase::OnModify()
{
    DatabaseField f;
    const int row = m_list->currentRow();
    // Entered can succeed with no row selected, since it then starts from an empty name, so the
    // row needs its own check.
    if (!Entered(f) || row < 0 || size_t(row) >= m_setup.fields.size())
        return;
    DatabaseField& entry = m_setup.fields[size_t(row)];
    entry.type = f.type;
    entry.number = f.number;
    // The row shows just the name, so a change of type or number needs no new text in the list
    // box.
    if (entry.name != f.name) {
        entry.name = f.name;
        m_list->item(row)->setText(CCodePage::ToQString(f.name));
    }
    m_list->setCurrentRow(row);
    SetModified();
}

void CPageDatabase::OnDelete()
{
    const int row = m_list->currentRow();
    if (row < 0 || size_t(row) >= m_setup.fields.size())
        return;
    m_setup.fields.erase(m_setup.fields.begin() + row);
    // takeItem hands the item over to the caller, so it has to be deleted here.
    delete m_list->takeItem(row);
    SetModified();
}

bool CPageDatabase::OnApply()
{
    if (!CPropertyPage::OnApply())
        return false;
    CProperty* sheet = CProperty::Of(this);
    auto* action = sheet ? dynamic_cast<CUnitActDatabase*>(sheet->m_pUnit) : nullptr;
    // A page that was never built or is not modified leaves the action's names, option and fields
    // alone.
    if (!action || !m_list || !IsModified())
        return true;
    // The names are read into copies that start from the action's present values. If any of the
    // five is refused, the function returns with none of them stored; the action is written only
    // after the loop has finished.
    std::array<std::string, 4> names = action->m_entryNames;
    std::string operation = action->m_operationName;
    for (size_t i = 0; i < 5; ++i)
        if (!PageTextCheck::Read(m_texts[i], i < 4 ? names[i] : operation, CUnitActDatabase::kMaxText))
            return false;
    action->m_entryNames = std::move(names);
    action->m_operationName = std::move(operation);
    action->m_option1 = m_option->isChecked() ? 1 : 0;
    action->SetFields(m_setup.fields);
    return true;
}
