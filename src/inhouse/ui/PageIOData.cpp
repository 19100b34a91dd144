/*
 * Shows the settings of a data export or import action as number fields, check boxes and an entry
 * table, and writes them to the action on apply. OnInitDialog builds the controls from m_setup,
 * which later also receives the numbers that OnApply reads. OnApply finds the action through the
 * enclosing CProperty sheet and checks the text, the entry names and the number fields before it
 * changes the action. Import and export differ only in their last fields; those that do not belong
 * to the variant stay null and are passed over.
 */
#include "inhouse/ui/PageIOData.h"

#include "inhouse/ui/PageFieldCheck.h"
#include "inhouse/ui/PageTextCheck.h"
#include "inhouse/ui/Property.h"
#include "platform/CodePage.h"
#include "units/actions/UnitActIOExport.h"
#include "units/actions/UnitActIOImport.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

CPageIOData::CPageIOData(const SPageIODataSetup& setup, QWidget* parent)
    : CPropertyPage(setup.isImport ? tr("Data Import") : tr("Data Export"), parent)
    , m_setup(setup)
{
    setObjectName("CPageIOData");
}

// Sets no validator: what is typed is checked only in OnApply, through
// PageFieldCheck::ReadDecimal.
QLineEdit* CPageIOData::Number(const char* name, int value)
{
    auto* edit = new QLineEdit(QString::number(value), this);
    edit->setObjectName(name);
    connect(edit, &QLineEdit::textEdited, this, [this] { SetModified(); });
    return edit;
}

// Appends one row. The stored entries pass through here before itemChanged is connected, so
// loading them does not mark the page as modified; the Add button uses it for a blank entry.
void CPageIOData::AddEntryRow(const std::string& name, uint32_t value)
{
    const int row = m_entries->rowCount();
    m_entries->insertRow(row);
    // The cell keeps the stored bytes beside the text it shows.
    auto* cell = new QTableWidgetItem(CCodePage::ToQString(name));
    // The length is passed along, so a name with a zero byte inside is kept whole. OnApply hands
    // these bytes to PageTextCheck::Read together with the visible text.
    cell->setData(Qt::UserRole, QByteArray(name.data(), qsizetype(name.size())));
    m_entries->setItem(row, 0, cell);
    m_entries->setItem(row, 1, new QTableWidgetItem(QString::number(value)));
}

// Has to run after each change in the number of rows. It stops adding at kMaxEntries, and the
// Delete handler relies on the button being off while the table is empty.
void CPageIOData::UpdateButtons()
{
    m_add->setEnabled(size_t(m_entries->rowCount()) < CUnitActIO::kMaxEntries);
    m_delete->setEnabled(m_entries->rowCount() > 0);
}

void CPageIOData::OnInitDialog()
{
    m_option1 = Number("option1", m_setup.option1);
    m_option2 = Number("option2", m_setup.option2);
    m_number1 = Number("number1", m_setup.number1);
    m_number16 = Number("number16", m_setup.number16);
    m_entries = new QTableWidget(0, 2, this);
    m_entries->setObjectName("entries");
    m_entries->setHorizontalHeaderLabels({tr("Name"), tr("Value")});
    m_entries->horizontalHeader()->setStretchLastSection(true);
    for (const auto& [name, value] : m_setup.entries)
        AddEntryRow(name, value);
    // Connected only after the stored rows are in, so that from here on a change to a cell counts
    // as an edit.
    connect(m_entries, &QTableWidget::itemChanged, this, [this] { SetModified(); });
    m_add = new QPushButton(tr("&Add"), this);
    m_add->setObjectName("addEntry");
    m_delete = new QPushButton(tr("&Delete"), this);
    m_delete->setObjectName("deleteEntry");
    connect(m_add, &QPushButton::clicked, this, [this] {
        AddEntryRow(std::string(), 0);
        UpdateButtons();
        SetModified();
    });
    connect(m_delete, &QPushButton::clicked, this, [this] {
        // Without a current cell the last row goes: with three rows and none chosen, row 2 is
        // removed.
        const int row = m_entries->currentRow() >= 0 ? m_entries->currentRow() : m_entries->rowCount() - 1;
        m_entries->removeRow(row);
        UpdateButtons();
        SetModified();
    });
    m_extraFlag = new QCheckBox(tr("E&xtra values"), this);
    m_extraFlag->setObjectName("extraFlag");
    m_extraFlag->setChecked(m_setup.extraFlag);
    // clicked is not sent for setChecked, so setting the box from the code leaves the page
    // unmodified.
    connect(m_extraFlag, &QCheckBox::clicked, this, [this] { SetModified(); });
    m_extra1 = Number("extra1", m_setup.extra1);
    m_extra2 = Number("extra2", m_setup.extra2);
    m_boundByte = Number("boundByte", m_setup.boundByte);
    m_text = new QLineEdit(this);
    m_text->setObjectName("text");
    PageTextCheck::Show(m_text, m_setup.text);
    connect(m_text, &QLineEdit::textEdited, this, [this] { SetModified(); });
    m_operand = new QCheckBox(tr("&Run"), this);
    m_operand->setObjectName("operand");
    // A nonzero operand shows as ticked; OnApply writes the box back as 1 or 0.
    m_operand->setChecked(m_setup.operand != 0);
    connect(m_operand, &QCheckBox::clicked, this, [this] { SetModified(); });
    m_mode = Number("mode", m_setup.mode);
    m_number2 = Number("number2", m_setup.number2);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_add);
    buttons->addWidget(m_delete);
    auto* form = new QFormLayout(this);
    form->addRow(m_operand);
    form->addRow(tr("Option &1:"), m_option1);
    form->addRow(tr("Option &2:"), m_option2);
    form->addRow(tr("&Number:"), m_number1);
    form->addRow(tr("16-&bit number:"), m_number16);
    form->addRow(tr("&Entries:"), m_entries);
    form->addRow(buttons);
    form->addRow(m_extraFlag);
    form->addRow(tr("Extra value 1:"), m_extra1);
    form->addRow(tr("Extra value 2:"), m_extra2);
    form->addRow(tr("B&yte:"), m_boundByte);
    form->addRow(tr("&Text:"), m_text);
    form->addRow(tr("&Mode:"), m_mode);
    form->addRow(tr("Second n&umber:"), m_number2);
    // The members of the other variant are left null here, and OnApply tests the pointers before
    // reading or storing these fields.
    if (m_setup.isImport) {
        m_number3 = Number("number3", m_setup.number3);
        form->addRow(tr("Third nu&mber:"), m_number3);
    } else {
        m_tail1 = Number("tail1", m_setup.tail1);
        m_tail2 = Number("tail2", m_setup.tail2);
        form->addRow(tr("Tail byte 1:"), m_tail1);
        form->addRow(tr("Tail byte 2:"), m_tail2);
    }
    // Needs the table with its rows and both buttons, hence the last step.
    UpdateButtons();
}

bool CPageIOData::OnApply()
{
    CProperty* sheet = CProperty::Of(this);
    auto* action = sheet ? dynamic_cast<CUnitActIO*>(sheet->m_pUnit) : nullptr;
    // A null m_option1 means the controls have not been built yet, so there is nothing to read.
    // That case, and a sheet without an IO action, goes straight to the base class.
    if (!action || !m_option1)
        return CPropertyPage::OnApply();
    // The texts first: a refused one leaves the action as it was.
    std::string text = action->m_text;
    // Reads into a local copy that begins as the action's present text; the action receives it
    // only after the later checks have passed too.
    if (!PageTextCheck::Read(m_text, text, CUnitActIO::kMaxText))
        return false;
    std::vector<std::string> names;
    // Names are gathered in their own list before anything is stored, since any row may still be
    // refused. A row without an item counts as an empty name with no stored bytes.
    for (int row = 0; row < m_entries->rowCount() && names.size() < CUnitActIO::kMaxEntries; ++row) {
        const QTableWidgetItem* cell = m_entries->item(row, 0);
        const QByteArray stored = cell ? cell->data(Qt::UserRole).toByteArray() : QByteArray();
        std::string name(stored.constData(), size_t(stored.size()));
        if (!PageTextCheck::Read(m_entries, cell ? cell->text() : QString(), name, CUnitActIO::kMaxEntryName,
                                 tr("Entry name"))) {
            // Moves to the refused name, so the user sees which row the message is about.
            m_entries->setCurrentCell(row, 0);
            return false;
        }
        names.push_back(std::move(name));
    }
    // Every number as typed, within the width the action keeps and sends
    // it in, or refused with nothing stored.
    const std::pair<QLineEdit*, int*> numbers[] = {
        {m_option1, &m_setup.option1}, {m_option2, &m_setup.option2},     {m_number1, &m_setup.number1},
        {m_number16, &m_setup.number16}, {m_extra1, &m_setup.extra1},     {m_extra2, &m_setup.extra2},
        {m_boundByte, &m_setup.boundByte}, {m_mode, &m_setup.mode},       {m_number2, &m_setup.number2},
        {m_tail1, &m_setup.tail1},     {m_tail2, &m_setup.tail2},         {m_number3, &m_setup.number3},
    };
    // The values land in m_setup and not in the action, and the first refusal ends the apply
    // before the assignments below. Null edits are the fields of the other variant.
    for (const auto& [edit, into] : numbers)
        if (edit && !PageFieldCheck::ReadDecimal(edit, *into, m_setup))
            return false;
    // No check below can refuse any more, so the action is written from here on without a way
    // back.
    action->m_option1 = m_setup.option1;
    action->m_option2 = m_setup.option2;
    action->m_number1 = m_setup.number1;
    action->m_number16 = m_setup.number16;
    std::vector<CUnitActIO::SEntry> entries;
    // Runs to the same bound as the loop over the names, so names has an element for each row
    // visited.
    for (int row = 0; row < m_entries->rowCount() && entries.size() < CUnitActIO::kMaxEntries; ++row) {
        CUnitActIO::SEntry e;
        const QTableWidgetItem* value = m_entries->item(row, 1);
        e.name = std::move(names[size_t(row)]);
        e.value = value ? value->text().trimmed().toUInt() : 0;
        entries.push_back(std::move(e));
    }
    // The list is replaced whole, which also takes care of rows added or deleted on the page.
    action->m_entries = std::move(entries);
    action->m_extraFlag = m_extraFlag->isChecked() ? 1 : 0;
    action->m_extra1 = m_setup.extra1;
    action->m_extra2 = m_setup.extra2;
    action->m_boundByte = m_setup.boundByte;
    action->m_text = std::move(text);
    action->m_operand = m_operand->isChecked() ? 1 : 0;
    action->m_mode = m_setup.mode;
    action->m_number2 = m_setup.number2;
    // Both the action's own type and the presence of the control are tested, so the tail bytes are
    // stored only when the page was built for an export and the action is one.
    if (auto* ex = dynamic_cast<CUnitActIOExport*>(action); ex && m_tail1) {
        ex->m_tail1 = m_setup.tail1;
        ex->m_tail2 = m_setup.tail2;
    }
    if (auto* im = dynamic_cast<CUnitActIOImport*>(action); im && m_number3)
        im->m_number3 = m_setup.number3;
    return CPropertyPage::OnApply();
}
