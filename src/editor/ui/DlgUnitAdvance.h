#pragma once

#include "editor/UnitStructure.h"

#include <QDialog>

#include <map>
#include <set>
#include <vector>

class CColorTreeCtrl;
class QPushButton;
class QTreeWidgetItem;

// The unit structure dialog: the structure tree (1104) of copies of the
// selected units and up to five action buttons (1233, 1235, 1237, 1238,
// 1239) whose captions follow the selection; OK "1" and Cancel "2" are
// disabled while a two-step operation waits for its target. Unit nodes are
// drawn olive, the variable bound to the selected property orange, its link
// source and the nodes a selected named item forwards to light green.
// The dialog reopens where it was last closed (the user's option file,
// section "Position").
// Use: AddUnitCopies(selection), exec(); after OK TakeUnits() gives the
// edited units in top-level order. EditStructure does the round.
class CDlgUnitAdvance final : public QDialog
{
public:
    explicit CDlgUnitAdvance(QWidget* parent = nullptr);

    void AddUnitCopies(const std::vector<CUnit*>& units) { m_model.AddUnitCopies(units); }
    CUnitStructure& Model() { return m_model; }
    CUnit::UnitList TakeUnits() { return m_model.TakeUnits(); }

    // Builds the tree; exec() runs it once.
    void InitDialog();
    int exec() override;
    void done(int result) override;

    // The structure command (and the flat-structure view): shows copies of
    // `units`; true after OK with the edited units in `result`, which the
    // caller puts in place of the selection.
    static bool EditStructure(const std::vector<CUnit*>& units, CUnit::UnitList& result, QWidget* parent = nullptr);

    QTreeWidgetItem* ItemOf(const CUnitStructure::SNode* node) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Rebuild();
    void AddItems(CUnitStructure::SNode* node, QTreeWidgetItem* parent);
    void Repaint();
    void UpdateButtons();
    void OnSelectionChanged(QTreeWidgetItem* item);
    void OnButton(int k);

    CUnitStructure m_model;
    bool m_initialised = false;
    bool m_rebuilding = false;
    CColorTreeCtrl* m_tree = nullptr;
    std::vector<QPushButton*> m_buttons;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    std::map<const CUnitStructure::SNode*, QTreeWidgetItem*> m_items;
    std::map<const QTreeWidgetItem*, CUnitStructure::SNode*> m_nodes;
    std::set<const CUnitStructure::SNode*> m_seen;
};
