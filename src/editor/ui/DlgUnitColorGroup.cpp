/*
 * Lets the user move colour items between a candidate list and a chosen list and rename entries in
 * either. The model holds both lists; the handlers change it first and then call Refill, which
 * redraws the list boxes from it, so a row number in a box is also the index in the model's list.
 * SetUnits comes before exec(), and the chosen items reach the group through GetGroupItems after
 * OK.
 */
#include "editor/ui/DlgUnitColorGroup.h"

#include "editor/ui/ColorListBox.h"
#include "editor/ui/DlgEdit.h"
#include "model/UnitItem.h"
#include "model/UnitRecord.h"
#include "platform/CodePage.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QPushButton* Button(QWidget* parent, const char* id, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(id);
    // Keeps Enter from pressing one of these buttons when it has the focus.
    b->setAutoDefault(false);
    return b;
}

// Rebuilds a list box in the order of the model's items and tries to keep the current row. If the
// item at row 1 of 3 has left the list, row 1 is selected again and now shows the next item, so
// repeated clicks walk down the list. If the last row has gone, no row is restored.
void Fill(CColorListBox* list, const CUnitColorGroup::ItemList& items)
{
    const int row = list->currentRow();
    list->clear();
    // The mask keeps the low 24 bits of the colour, so a value of -1 is drawn as 0xFFFFFF.
    for (const auto& item : items)
        list->AddColorItem(CCodePage::ToQString(item->name),
                           static_cast<uint32_t>(CUnitColorGroup::ItemColor(*item)) & 0xFFFFFFu);
    if (row >= 0 && row < list->count())
        list->setCurrentRow(row);
}

} // namespace

CDlgUnitColorGroup::CDlgUnitColorGroup(QWidget* parent)
    : QDialog(parent)
{
    setObjectName("134");
    setWindowTitle(tr("Colour Items of the Group"));
    m_candidates = new CColorListBox(this);
    m_candidates->setObjectName("1002");
    m_chosen = new CColorListBox(this);
    m_chosen->setObjectName("1007");
    m_choose = Button(this, "3003", tr("&Add >"));
    m_chooseAll = Button(this, "1003", tr("Add A&ll >>"));
    m_giveBack = Button(this, "3004", tr("< &Remove"));
    m_giveAllBack = Button(this, "1005", tr("<< Remo&ve All"));
    m_renameCandidate = Button(this, "3008", tr("Re&name..."));
    m_renameChosen = Button(this, "9040", tr("Ren&ame..."));

    connect(m_choose, &QPushButton::clicked, this, [this] {
        // The row is valid here because UpdateButtons disables the button while no row is
        // selected; the same holds for the remove button.
        m_model.Choose(m_candidates->currentRow());
        Refill();
    });
    connect(m_chooseAll, &QPushButton::clicked, this, [this] {
        m_model.ChooseAll();
        Refill();
    });
    connect(m_giveBack, &QPushButton::clicked, this, [this] {
        m_model.Unchoose(m_chosen->currentRow());
        Refill();
    });
    connect(m_giveAllBack, &QPushButton::clicked, this, [this] {
        m_model.UnchooseAll();
        Refill();
    });
    connect(m_renameCandidate, &QPushButton::clicked, this, [this] { RenameEntry(false); });
    connect(m_renameChosen, &QPushButton::clicked, this, [this] { RenameEntry(true); });
    // Both lists report to the same method, since it sets the state of all six buttons from
    // scratch.
    connect(m_candidates, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
    connect(m_chosen, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });

    auto* middle = new QVBoxLayout;
    middle->addStretch(1);
    for (QPushButton* b : {m_choose, m_chooseAll, m_giveBack, m_giveAllBack})
        middle->addWidget(b);
    middle->addStretch(1);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("Colours of the members:"), this), 0, 0);
    grid->addWidget(new QLabel(tr("Named items of the group:"), this), 0, 2);
    grid->addWidget(m_candidates, 1, 0);
    grid->addLayout(middle, 1, 1);
    grid->addWidget(m_chosen, 1, 2);
    grid->addWidget(m_renameCandidate, 2, 0);
    grid->addWidget(m_renameChosen, 2, 2);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("1");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("2");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
}

// Passes the model's result through. Call it before exec(), because the lists are first filled in
// InitDialog.
int CDlgUnitColorGroup::SetUnits(CUnit* group)
{
    return m_model.SetUnits(group);
}

void CDlgUnitColorGroup::InitDialog()
{
    // A second exec() keeps the lists as they stand.
    if (m_initialised)
        return;
    m_initialised = true;
    Refill();
}

int CDlgUnitColorGroup::exec()
{
    InitDialog();
    return QDialog::exec();
}

void CDlgUnitColorGroup::Refill()
{
    Fill(m_candidates, m_model.Candidates());
    Fill(m_chosen, m_model.Chosen());
    // Needed besides the row signals: the number of entries can change while the current row stays
    // at -1, and the two "all" buttons depend on that number.
    UpdateButtons();
}

void CDlgUnitColorGroup::UpdateButtons()
{
    // Moving or renaming one entry needs a selected row, while moving all needs just a list that
    // is not empty.
    const bool candidate = m_candidates->currentRow() >= 0;
    const bool chosen = m_chosen->currentRow() >= 0;
    m_choose->setEnabled(candidate);
    m_renameCandidate->setEnabled(candidate);
    m_chooseAll->setEnabled(m_candidates->count() > 0);
    m_giveBack->setEnabled(chosen);
    m_renameChosen->setEnabled(chosen);
    m_giveAllBack->setEnabled(m_chosen->count() > 0);
}

void CDlgUnitColorGroup::RenameEntry(bool chosen)
{
    QListWidget* list = chosen ? m_chosen : m_candidates;
    // Picks the model list that belongs to the box, so that `row` indexes the right one.
    const CUnitColorGroup::ItemList& items = chosen ? m_model.Chosen() : m_model.Candidates();
    const int row = list->currentRow();
    // Row -1 means no selection; the upper bound protects the index below.
    if (row < 0 || row >= static_cast<int>(items.size()))
        return;
    // The edit works on a copy, so leaving the box without OK changes nothing in the model.
    std::string name = items[size_t(row)]->name;
    // The names become named items of the group.
    if (!CDlgEdit::EditText(name, nullptr, CUnitRecord::kMaxItemName))
        return;
    // The row counts within its own list, so each list has its own rename call.
    if (chosen)
        m_model.RenameChosen(row, name);
    else
        m_model.RenameCandidate(row, name);
    Refill();
}

// Runs the whole sequence for a new group and reports how it ended.
int CDlgUnitColorGroup::OfferGroupColors(CUnit& group, QWidget* parent)
{
    CDlgUnitColorGroup dialog(parent);
    dialog.SetUnits(&group);
    // Without any colour to offer the dialog is not shown, and the caller can tell this from a
    // Cancel by the 0.
    if (dialog.GetItemCount() <= 0)
        return 0;
    if (dialog.exec() != QDialog::Accepted)
        return 2;
    // The dialog and its model end with this method, so the chosen items must be handed over here.
    dialog.GetGroupItems(&group);
    return 1;
}
