/*
 * Shows the model's node tree in a tree widget and passes selections and button presses on to the
 * model, which decides what they mean. The model owns the nodes; m_items and m_nodes link them
 * with the tree items in both directions and are made anew by each Rebuild. A selection change
 * needs just Repaint and UpdateButtons, while a button press rebuilds the whole tree. Units have
 * to be added before exec(), because InitDialog builds the tree once.
 */
#include "editor/ui/DlgUnitAdvance.h"

#include "editor/ui/ColorTreeCtrl.h"
#include "editor/ui/DlgEdit.h"
#include "inhouse/LanguageLibrary.h"
#include "model/UnitRecord.h"
#include "platform/CodePage.h"
#include "platform/IniStore.h"
#include "platform/OptionFile.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The colour classes of the tree (COLORREF): 0 unit nodes, 1 unused, 2 the
// variable bound to the selection, 3 its link source and the item's forwards.
constexpr uint32_t kClassColors[] = {0x008080, 0x800080, 0x0080FF, 0x80FF80};
constexpr const char* kButtonIds[] = {"1233", "1235", "1237", "1238", "1239"};

} // namespace

CDlgUnitAdvance::CDlgUnitAdvance(QWidget* parent)
    : QDialog(parent)
{
    setObjectName("257");
    setWindowTitle(tr("Unit Structure"));
    m_tree = new CColorTreeCtrl(this);
    m_tree->setObjectName("1104");
    for (int cls = 0; cls < CColorTreeCtrl::kClasses; ++cls)
        m_tree->AddClassValue(cls, kClassColors[cls]);
    m_tree->setHeaderHidden(true);
    connect(m_tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { OnSelectionChanged(item); });
    // The expanded state is kept in the node, as the items do not outlive a rebuild. Signals that
    // come from the rebuild itself are ignored, so they cannot overwrite the user's choice.
    connect(m_tree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        if (auto it = m_nodes.find(item); it != m_nodes.end() && !m_rebuilding)
            it->second->expanded = true;
    });
    connect(m_tree, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
        if (auto it = m_nodes.find(item); it != m_nodes.end() && !m_rebuilding)
            it->second->expanded = false;
    });

    auto* column = new QVBoxLayout;
    for (int k = 0; k < 5; ++k) {
        auto* b = new QPushButton(this);
        b->setObjectName(kButtonIds[k]);
        b->setAutoDefault(false);
        b->setFixedSize(110, 25);
        b->hide();
        // The model counts buttons from 1, so the first one, "1233", arrives as Press(1). k is
        // captured by value because the loop variable is gone when the click comes.
        connect(b, &QPushButton::clicked, this, [this, k] { OnButton(k + 1); });
        m_buttons.push_back(b);
        column->addWidget(b);
    }
    m_ok = new QPushButton(tr("OK"), this);
    m_ok->setObjectName("1");
    m_cancel = new QPushButton(tr("Cancel"), this);
    m_cancel->setObjectName("2");
    for (QPushButton* b : {m_ok, m_cancel}) {
        b->setFixedSize(110, 25);
        b->setAutoDefault(false);
        column->addWidget(b);
    }
    column->addStretch(1);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_tree, 1);
    layout->addLayout(column);
    resize(520, 420);

    // The model reaches the user interface through these three callbacks, which must be set before
    // it is used.
    m_model.loadString = [](unsigned id) {
        bool ok = true;
        return CCodePage::FromQString(CLanguageLibrary::LoadString(id), &ok);
    };
    m_model.editText = [this](std::string& text, bool unitName) {
        // Renaming a unit keeps this dialog as the owner; renaming an item
        // opens a box of its own.
        return CDlgEdit::EditText(text, unitName ? this : nullptr,
                                  unitName ? CUnitRecord::kMaxUnitName : CUnitRecord::kMaxItemName);
    };
    m_model.showProperties = [](CUnit& unit) { unit.ShowPropertyDialog(nullptr); };
}

void CDlgUnitAdvance::InitDialog()
{
    if (m_initialised)
        return;
    m_initialised = true;
    m_model.BuildTree();
    Rebuild();
}

int CDlgUnitAdvance::exec()
{
    InitDialog();
    return QDialog::exec();
}

void CDlgUnitAdvance::showEvent(QShowEvent* event)
{
    // Without an option file the size from the constructor stays.
    QDialog::showEvent(event);
    const std::string option = COptionFile::Path();
    if (option.empty())
        return;
    const int x = CIniStore::ReadInt(option, "Position", "Advance_X", -1);
    const int y = CIniStore::ReadInt(option, "Position", "Advance_Y", -1);
    const int w = CIniStore::ReadInt(option, "Position", "Advance_W", -1);
    const int h = CIniStore::ReadInt(option, "Position", "Advance_H", -1);
    // -1 marks a missing entry. The geometry is applied as a whole or not at all, so a
    // half-written section cannot give an odd window.
    if (x != -1 && y != -1 && w > 0 && h > 0)
        setGeometry(x, y, w, h);
}

void CDlgUnitAdvance::done(int result)
{
    // OK and Cancel both end here, so the placement is saved in either case.
    const std::string option = COptionFile::Path();
    if (!option.empty()) {
        const QRect r = geometry();
        CIniStore::WriteString(option, "Position", "Advance_X", std::to_string(r.x()));
        CIniStore::WriteString(option, "Position", "Advance_Y", std::to_string(r.y()));
        CIniStore::WriteString(option, "Position", "Advance_W", std::to_string(r.width()));
        CIniStore::WriteString(option, "Position", "Advance_H", std::to_string(r.height()));
    }
    QDialog::done(result);
}

// Gives null for a node without an item, and also for a null node, which Rebuild relies on when
// nothing is selected.
QTreeWidgetItem* CDlgUnitAdvance::ItemOf(const CUnitStructure::SNode* node) const
{
    const auto it = m_items.find(node);
    return it == m_items.end() ? nullptr : it->second;
}

// Creates the item of a node and then those of its children, depth first, and enters each pair in
// both maps. A null parent makes a top-level item.
void CDlgUnitAdvance::AddItems(CUnitStructure::SNode* node, QTreeWidgetItem* parent)
{
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
    item->setText(0, CCodePage::ToQString(node->text));
    m_items[node] = item;
    m_nodes[item] = node;
    // insert() reports true the first time a node is met, so a unit starts open but stays closed
    // in later rebuilds once the user has collapsed it. m_seen is therefore not cleared in
    // Rebuild.
    if (m_seen.insert(node).second && node->kind == CUnitStructure::NodeKind::Unit)
        node->expanded = true;
    for (const auto& child : node->children)
        AddItems(child.get(), item);
    item->setExpanded(node->expanded);
}

void CDlgUnitAdvance::Rebuild()
{
    // Held while items are deleted and created, so that the tree's signals neither change the
    // model's selection nor look up items in half-filled maps.
    m_rebuilding = true;
    // The colour classes are emptied first, since clear() deletes the items that were put into
    // them.
    for (int cls = 0; cls < CColorTreeCtrl::kClasses; ++cls)
        m_tree->ClearClass(cls);
    m_tree->clear();
    m_items.clear();
    m_nodes.clear();
    for (const auto& root : m_model.Roots())
        AddItems(root.get(), nullptr);
    // Takes the selection from the model, which may have moved it. OnSelectionChanged ignores the
    // resulting signal, hence the explicit Repaint and UpdateButtons below.
    if (QTreeWidgetItem* selected = ItemOf(m_model.Selected()))
        m_tree->setCurrentItem(selected);
    m_rebuilding = false;
    Repaint();
    UpdateButtons();
}

void CDlgUnitAdvance::Repaint()
{
    for (int cls = 0; cls < CColorTreeCtrl::kClasses; ++cls)
        m_tree->ClearClass(cls);
    for (const auto& [node, item] : m_items) {
        // Class 1 is left out because no node uses it. A node may be entered in more than one
        // class.
        for (int cls : {0, 2, 3})
            if (m_model.IsHighlighted(node, cls))
                m_tree->AddClassItem(cls, item);
        // The text is set again as well, so a changed node text shows without a rebuild.
        item->setText(0, CCodePage::ToQString(node->text));
    }
    m_tree->viewport()->update();
}

void CDlgUnitAdvance::UpdateButtons()
{
    const std::vector<CUnitStructure::SButton> buttons = m_model.Buttons();
    // The model's list is matched by position: with two entries the first two buttons show and the
    // other three are hidden.
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        QPushButton* b = m_buttons[i];
        if (i < buttons.size()) {
            b->setText(CLanguageLibrary::LoadString(buttons[i].captionId));
            b->setEnabled(buttons[i].enabled);
            b->show();
        } else {
            b->hide();
        }
    }
    m_ok->setEnabled(m_model.OkEnabled());
    // Cancel follows the same condition as OK, so a started two-step operation has to be finished
    // first.
    m_cancel->setEnabled(m_model.OkEnabled());
}

void CDlgUnitAdvance::OnSelectionChanged(QTreeWidgetItem* item)
{
    if (m_rebuilding)
        return;
    const auto it = m_nodes.find(item);
    // No current item, or one without a node, clears the model's selection.
    m_model.Select(it == m_nodes.end() ? nullptr : it->second);
    Repaint();
    UpdateButtons();
}

void CDlgUnitAdvance::OnButton(int k)
{
    m_model.Press(k);
    // A press may add, move or remove nodes, so the old items and node pointers are not used
    // again.
    Rebuild();
    // The pressed button may now be hidden or disabled, so the keyboard goes back to the tree.
    m_tree->setFocus();
}

// Works on copies of the units, so Cancel leaves both `units` and `result` as they were. After OK
// the edited copies are taken out of the model before the dialog is destroyed.
bool CDlgUnitAdvance::EditStructure(const std::vector<CUnit*>& units, CUnit::UnitList& result, QWidget* parent)
{
    CDlgUnitAdvance dialog(parent);
    dialog.AddUnitCopies(units);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    result = dialog.TakeUnits();
    return true;
}
