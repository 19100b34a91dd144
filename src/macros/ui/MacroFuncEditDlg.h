#pragma once

#include "platform/CommandIds.h"

#include <QDialog>

#include <string>

class CMacroComFunc;
class CScintillaWnd;

// The modal code editor of the common code or of one macro function. The
// edited text goes back into the code object on every close (Cancel, Esc,
// the close box) and before every check compile (command ID_MACRO_CHECK_COMPILE, F7). With
// the user option "MacroExitBuild" set, closing first check-compiles and,
// when that fails, shows the errors and asks whether to close anyway.
class CMacroFuncEditDlg final : public QDialog
{
public:
    static constexpr unsigned kCheckCompileId = ID_MACRO_CHECK_COMPILE;

    CMacroFuncEditDlg(CMacroComFunc* code, QWidget* parent = nullptr);

    CScintillaWnd* Editor() const { return m_editor; }

    // The editor's text becomes the code object's code.
    void SaveText();
    // True when the dialog may close (the text is saved in any case).
    bool CanClose();
    void OnCheckCompile();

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
