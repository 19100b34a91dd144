/*
 * Edits an operand and a list of members, each with a kind and a value. Changes to members go into
 * m_setup at once, and the action sees them only in OnApply. Refill rebuilds the list box from
 * m_setup and ShowSelected copies the selected member into the kind and value controls; both raise
 * m_showing so that the signals they cause are not taken for user input. List rows and member
 * indexes are the same numbers, which holds only if every insertion or removal is followed by
 * Refill.
 */
#include "units/actions/ui/PageStruct.h"

#include "inhouse/ui/Property.h"
#include "units/actions/UnitActStruct.h"
#include "units/actions/ui/DecimalEdit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

// The leading integer of a text; 0 when it has no digits.
int32_t LeadingInt(const QString& text) { return int32_t(std::atol(text.toStdString().c_str())); }

} // namespace

CPageStruct::CPageStruct(const SPageStructSetup& setup, QWidget* parent)
    : CPropertyPage(tr("Structure"), parent)
    , m_setup(setup)
{
    setObjectName("CPageStruct");
}

void CPageStruct::OnInitDialog()
{
    m_operand = DecimalEdit(this, "1299", m_setup.operand);
    m_list = new QListWidget(this);
    m_list->setObjectName("1129");
    m_kind = new QComboBox(this);
    m_kind->setObjectName("9014");
    m_kind->addItems({tr("Byte"), tr("Byte (second form)"), tr("16-bit number"), tr("32-bit number"), tr("Text")});
    m_value = new QLineEdit(this);
    m_value->setObjectName("1323");
    m_add = new QPushButton(tr("&Add"), this);
    m_add->setObjectName("3003");
    m_delete = new QPushButton(tr("&Delete"), this);
    m_delete->setObjectName("3004");

    connect(m_list, &QListWidget::currentRowChanged, this, [this] { ShowSelected(); });
    connect(m_kind, &QComboBox::currentIndexChanged, this, [this](int kind) {
        const int row = Selected();
        // The combo box also signals when ShowSelected sets it; without the m_showing test, merely
        // selecting a member would mark the page modified.
        if (m_showing || row < 0 || kind < 0)
            return;
        m_setup.members[size_t(row)].kind = kind;
        SetModified();
    });
    connect(m_value, &QLineEdit::textEdited, this, [this](const QString& text) {
        const int row = Selected();
        if (row < 0)
            return;
        m_setup.members[size_t(row)].value = LeadingInt(text);
        // Rebuilds the list line but leaves the edit alone, so the typed text and cursor stay.
        // Typing "12x" stores 12 while the edit still shows "12x".
        Refill(row);
        SetModified();
    });
    connect(m_add, &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { OnDelete(); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_add);
    buttons->addWidget(m_delete);
    auto* form = new QFormLayout(this);
    form->addRow(tr("&Operand:"), m_operand);
    form->addRow(tr("&Members:"), m_list);
    form->addRow(tr("&Kind:"), m_kind);
    form->addRow(tr("&Value:"), m_value);
    form->addRow(buttons);

    Refill(m_setup.members.empty() ? -1 : 0);
    // Needed after Refill, which keeps the row signal from updating the controls.
    ShowSelected();
}

// Returns -1 before the list exists, with no current row, or for a row beyond the members, so
// callers may index with any result of 0 or more.
int CPageStruct::Selected() const
{
    const int row = m_list ? m_list->currentRow() : -1;
    return row >= 0 && size_t(row) < m_setup.members.size() ? row : -1;
}

void CPageStruct::Refill(int select)
{
    m_showing = true;
    m_list->clear();
    for (size_t i = 0; i < m_setup.members.size(); ++i)
        m_list->addItem(QString("%1\t%2").arg(i).arg(m_setup.members[i].value));
    // Passing -1 leaves no line selected.
    m_list->setCurrentRow(select);
    m_showing = false;
    m_add->setEnabled(m_setup.members.size() < CUnitActStruct::kMaxMembers);
}

void CPageStruct::ShowSelected()
{
    if (m_showing)
        return;
    const int row = Selected();
    m_showing = true;
    m_delete->setEnabled(row >= 0);
    if (row >= 0) {
        const StructMember& m = m_setup.members[size_t(row)];
        m_kind->setCurrentIndex(m.kind);
        m_value->setText(QString::number(m.value));
    } else {
        m_kind->setCurrentIndex(-1);
        m_value->clear();
    }
    m_showing = false;
}

void CPageStruct::OnAdd()
{
    if (m_setup.members.size() >= CUnitActStruct::kMaxMembers)
        return;
    // With row 1 selected the new member goes in at index 2; with none selected, -1 + 1 gives
    // index 0.
    const int at = Selected() + 1; // after the selected line, else at the top
    m_setup.members.insert(m_setup.members.begin() + at, StructMember{});
    Refill(at);
    ShowSelected();
    SetModified();
}

void CPageStruct::OnDelete()
{
    const int row = Selected();
    if (row < 0)
        return;
    m_setup.members.erase(m_setup.members.begin() + row);
    const int remaining = int(m_setup.members.size());
    // Selects the member that moved into the gap, or the new last one. Deleting row 2 of three
    // leaves two and selects row 1.
    Refill(remaining == 0 ? -1 : std::min(row, remaining - 1));
    ShowSelected();
    SetModified();
}

bool CPageStruct::OnApply()
{
    CProperty* sheet = CProperty::Of(this);
    auto* action = sheet ? dynamic_cast<CUnitActStruct*>(sheet->m_pUnit) : nullptr;
    if (action && m_operand) {
        // Read into a local first, so a refused operand leaves both the members and the operand of
        // the action unchanged.
        int32_t operand = action->m_operand;
        if (!ReadDecimal(m_operand, operand, 0, CUnitActStruct::kMaxOperand))
            return false;
        action->SetMembers(m_setup.members);
        action->m_operand = operand;
    }
    return CPropertyPage::OnApply();
}
