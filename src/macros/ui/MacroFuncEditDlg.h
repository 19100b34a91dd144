#pragma once

#include "platform/CommandIds.h"

#include <QDialog>

#include <string>
#include <utility>
#include <vector>

class CMacroComFunc;
class CScintillaWnd;

// The modal code editor of the common code or of one macro function, with
// its commands on a bar above the code. The edited text goes back into the
// code object on every close (Cancel, Esc, the close box) and before every
// check compile (command ID_MACRO_CHECK_COMPILE, F7), which marks the lines
// its errors name. With the user option "MacroExitBuild" set, closing first
// check-compiles and, when that fails, shows the errors and asks whether to
// close anyway.
class CMacroFuncEditDlg final : public QDialog
{
public:
    static constexpr unsigned kCheckCompileId = ID_MACRO_CHECK_COMPILE;
    // The object name of the command that fills in a register access call.
    static constexpr const char* kInsertAddressName = "InsertAddress";

    CMacroFuncEditDlg(CMacroComFunc* code, QWidget* parent = nullptr);

    CScintillaWnd* Editor() const { return m_editor; }

    // The editor's text becomes the code object's code; false (after a
    // message naming them) when the project's code page lacks characters
    // of it, and the code stays as it was.
    bool SaveText();
    // True when the dialog may close (the text is saved when it can be).
    bool CanClose();
    void OnCheckCompile();
    // The (line, message) pairs of the entries a check compile gave for the
    // code of this name ("<name>: line <n>: <message>").
    static std::vector<std::pair<int, std::string>> ErrorLines(const std::string& errors, const std::string& name);

    // Makes the code editor the macro model's (MacroEditors().editCode).
    static void Install();

    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // True for empty text; otherwise the code object's check compile.
    bool CheckCompile(const std::string& text, std::string& outputPath, std::string& errors);

    CMacroComFunc* m_code = nullptr;
    CScintillaWnd* m_editor = nullptr;
};
