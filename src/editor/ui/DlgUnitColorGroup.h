#pragma once

#include "editor/UnitColorGroup.h"

#include <QDialog>

class CColorListBox;
class CUnit;
class QPushButton;

// The colour group dialog of the group command: the candidates (list 1002)
// and the chosen items (list 1007), each entry drawn in its colour; buttons
// 3003 choose, 1003 choose all, 3004 give back, 1005 give all back, 3008
// rename the candidate, 9040 rename the chosen item; OK "1", Cancel "2".
// Use: SetUnits(group); when GetItemCount() > 0, exec(); after OK
// GetGroupItems(group). OfferGroupColors does the three steps.
class CDlgUnitColorGroup final : public QDialog
{
public:
    explicit CDlgUnitColorGroup(QWidget* parent = nullptr);

    int SetUnits(CUnit* group);
    int GetItemCount() const { return m_model.GetItemCount(); }
    void GetGroupItems(CUnit* group) { m_model.GetGroupItems(group); }
    const CUnitColorGroup& Model() const { return m_model; }

    // Fills the lists; exec() runs it once.
    void InitDialog();
    int exec() override;

    // The group command's step after a group is made: 0 when the members
    // offer no colour (no dialog), 1 after OK (the chosen items are the
    // group's named items now), 2 after Cancel (the caller undoes the
    // grouping).
    static int OfferGroupColors(CUnit& group, QWidget* parent = nullptr);

private:
    void Refill();
    void UpdateButtons();
    void RenameEntry(bool chosen);

    CUnitColorGroup m_model;
    bool m_initialised = false;
    CColorListBox* m_candidates = nullptr;
    CColorListBox* m_chosen = nullptr;
    QPushButton* m_choose = nullptr;
    QPushButton* m_chooseAll = nullptr;
    QPushButton* m_giveBack = nullptr;
    QPushButton* m_giveAllBack = nullptr;
    QPushButton* m_renameCandidate = nullptr;
    QPushButton* m_renameChosen = nullptr;
};
