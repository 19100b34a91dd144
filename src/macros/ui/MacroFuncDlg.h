#pragma once

#include "macros/MacroEditors.h"

#include <QDialog>

class QLineEdit;

// The properties dialog of a macro function: name (9471), version (9515),
// note 1 (9516) and note 2 (9425); OK is "1", Cancel "2". OK takes a text
// only in the project's code page (it refuses one with characters the code
// page lacks); the function decides what else to take. The time is the
// moment the dialog was made, unless a caller sets it.
class CMacroFuncDlg final : public QDialog
{
public:
    explicit CMacroFuncDlg(QWidget* parent = nullptr);

    // The fields as set, or as OK took them (the time as set).
    SMacroFuncProps Fields() const { return m_props; }
    void SetFields(const SMacroFuncProps& props);

    void accept() override;

    // Runs the dialog on `props`; true (and `props` filled) for OK.
    static bool Run(SMacroFuncProps& props, QWidget* parent);

private:
    QLineEdit* m_name = nullptr;
    QLineEdit* m_version = nullptr;
    QLineEdit* m_note1 = nullptr;
    QLineEdit* m_note2 = nullptr;
    SMacroFuncProps m_props;
};
