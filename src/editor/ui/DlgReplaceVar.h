#pragma once

#include "editor/VariableReplacer.h"

#include <QDialog>

class QButtonGroup;
class QComboBox;
class QPushButton;
class QSpinBox;

// The replace-variable dialog: the kind (combo 9013: bit, register, register
// block), the source address (button 1000, showing it; a click edits it on
// the address page), the target address (button 1001), the number of
// consecutive registers (9024, 1 to 1024), the scope (radio 1002 the
// focused screen, 1003 all screens), Replace (9465) and Close ("2").
// Replace is enabled again by every change after a replacement. The
// choices are remembered in the user's option file.
// `focusedScreen` replaces in the screen of the focused editor; leave it
// empty when no screen view has the focus.
class CDlgReplaceVar final : public QDialog
{
public:
    explicit CDlgReplaceVar(CVariableReplacer::ScreenReplace focusedScreen = {}, QWidget* parent = nullptr,
                            std::string optionFile = {});

    CVariableReplacer& Model() { return m_model; }

    // Reads the choices and shows them; exec() runs it once.
    void InitDialog();
    int exec() override;

    // The Replace command's dialog, modal.
    static void ShowReplaceDialog(CVariableReplacer::ScreenReplace focusedScreen, QWidget* parent = nullptr);

    // The text a button shows for an address.
    static QString AddressText(const CUnitVar* address);

private:
    void UpdateButtons();
    void OnSourceVar();
    void OnTargetVar();
    void OnReplace();
    void OnSelchangeKind(int index);
    void OnChange();
    // Runs the address page on a working copy; true when the user applied.
    bool EditAddress(CUnitVar& copy);

    CVariableReplacer m_model;
    CVariableReplacer::ScreenReplace m_focusedScreen;
    std::string m_optionFile;
    bool m_initialised = false;
    QComboBox* m_kind = nullptr;
    QSpinBox* m_count = nullptr;
    QButtonGroup* m_scope = nullptr;
    QPushButton* m_sourceButton = nullptr;
    QPushButton* m_targetButton = nullptr;
    QPushButton* m_replace = nullptr;
};
