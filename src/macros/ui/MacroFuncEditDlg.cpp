/*
 * Hosts the editor for one code object in a modal dialog and moves the text between the two. The
 * constructor loads the object's code into the editor and SaveText writes it back; check compile
 * and closing both go through SaveText first, because the compile works on the code object and not
 * on the editor. ErrorLines cuts the error text of a check compile into line numbers and messages,
 * which the editor then marks. Install connects this dialog and the properties dialog to the macro
 * model.
 */
#include "macros/ui/MacroFuncEditDlg.h"

#include "macros/MacroComFunc.h"
#include "macros/MacroEditors.h"
#include "macros/ui/MacroFuncDlg.h"
#include "macros/ui/ScintillaWnd.h"
#include "model/EditorSettings.h"
#include "model/LanguageStrings.h"
#include "platform/CodePage.h"
#include "platform/MessageService.h"
#include "platform/TypedText.h"
#include "platform/WinText.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QToolBar>
#include <QVBoxLayout>

// `code` is borrowed and has to outlive the dialog. It may be null: the editor then opens empty,
// and saving and check compile succeed without doing anything.
CMacroFuncEditDlg::CMacroFuncEditDlg(CMacroComFunc* code, QWidget* parent)
    : QDialog(parent)
    , m_code(code)
{
    setObjectName("9108");
    setSizeGripEnabled(true);
    resize(720, 520);
    m_editor = new CScintillaWnd(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The editor's commands, on a bar above the code and on their keys:
    // check compile (F7) and the address of a register access call (F8).
    auto* bar = new QToolBar(this);
    bar->setObjectName("MacroEditorBar");
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto* check = new QAction(tr("Check Compile (F7)"), this);
    check->setObjectName(QString::number(kCheckCompileId));
    check->setToolTip(tr("Compile this code to find its errors; the lines with errors are marked"));
    check->setShortcut(QKeySequence(Qt::Key_F7));
    // With this context the key works while the focus is in the widget the action was added to or
    // in one of its children, so the action goes to the dialog as well as to the bar.
    check->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(check, &QAction::triggered, this, [this] { OnCheckCompile(); });
    addAction(check);
    bar->addAction(check);
    auto* address = new QAction(tr("Insert Address (F8)"), this);
    address->setObjectName(kInsertAddressName);
    address->setToolTip(tr("After Read(, Reads(, Write( or Writes(: choose the address and fill in the call"));
    address->setShortcut(QKeySequence(Qt::Key_F8));
    address->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(address, &QAction::triggered, this, [this] { m_editor->InsertAccessCall(); });
    addAction(address);
    bar->addAction(address);
    layout->addWidget(bar);
    layout->addWidget(m_editor, 1);
    // Esc closes the editor: the control never sees it (an open call tip
    // stays, the closing step runs).
    m_editor->installEventFilter(this);
    m_editor->viewport()->installEventFilter(this);
    if (m_code) {
        setWindowTitle(CCodePage::ToQString(m_code->GetName()));
        m_editor->SetText(m_code->GetCode());
        // Room for the line numbers of the code as it opens.
        m_editor->UpdateLineNumberWidth();
    }
    m_editor->setFocus();
}

bool CMacroFuncEditDlg::eventFilter(QObject* watched, QEvent* event)
{
    // Accepting the ShortcutOverride keeps Esc from being used as a shortcut, so it arrives as a
    // KeyPress. Only that second event closes the dialog; acting on both would run the closing
    // step twice for one key.
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        event->accept();
        if (event->type() == QEvent::KeyPress)
            reject();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

bool CMacroFuncEditDlg::SaveText()
{
    if (!m_code)
        return true;
    std::string code = m_code->GetCode();
    QString message;
    if (CTypedText::Refused(CTypedText::Read(m_editor->TypedText(), code, CTypedText::kNoLimit, tr("Code"), &message))) {
        CMessageService::MessageBox(message, MB_OK | MB_ICONEXCLAMATION);
        m_editor->setFocus();
        return false;
    }
    m_code->SetCode(code);
    return true;
}

// `text` is only tested for being empty. What gets compiled is the code m_code holds, so callers
// run SaveText first.
bool CMacroFuncEditDlg::CheckCompile(const std::string& text, std::string& outputPath, std::string& errors)
{
    if (text.empty() || !m_code)
        return true;
    return m_code->CheckCompile(outputPath, errors);
}

void CMacroFuncEditDlg::OnCheckCompile()
{
    if (!SaveText())
        return;
    std::string output, errors;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = CheckCompile(m_editor->GetText(), output, errors);
    QApplication::restoreOverrideCursor();
    // The lines of this code the errors (or a build's warnings) name are
    // marked before the list shows.
    m_editor->MarkErrors(!m_code ? std::vector<std::pair<int, std::string>>() : ErrorLines(errors, m_code->GetName()));
    CMessageService::MessageBox(!ok ? CCodePage::ToQString(errors)
                                : errors.empty() ? QString("Success!")
                                                 : "Success!\r\n" + CCodePage::ToQString(errors));
}

std::vector<std::pair<int, std::string>> CMacroFuncEditDlg::ErrorLines(const std::string& errors,
                                                                       const std::string& name)
{
    // Entries read "<name>: line <n>: <message>", one a line.
    std::vector<std::pair<int, std::string>> lines;
    const std::string head = name + ": line ";
    for (const std::string& entry : CWinText::Lines(errors)) {
        if (entry.compare(0, head.size(), head) != 0)
            continue;
        size_t pos = head.size();
        const bool negative = pos < entry.size() && entry[pos] == '-';
        pos += negative ? 1 : 0;
        int line = 0;
        size_t digits = 0;
        // Nine digits fit an int without overflow. With a tenth one the test for ": " below fails
        // and the entry is skipped.
        for (; pos < entry.size() && entry[pos] >= '0' && entry[pos] <= '9' && digits < 9; ++pos, ++digits)
            line = line * 10 + (entry[pos] - '0');
        if (digits == 0 || entry.compare(pos, 2, ": ") != 0)
            continue;
        lines.emplace_back(negative ? -line : line, entry.substr(pos + 2));
    }
    return lines;
}

// Text that cannot be saved keeps the dialog open without a choice; a failed check compile leaves
// the decision to the user.
bool CMacroFuncEditDlg::CanClose()
{
    if (!SaveText())
        return false;
    if (!EditorSettings().g_MacroExitBuild)
        return true;
    std::string output, errors;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = CheckCompile(m_editor->GetText(), output, errors);
    QApplication::restoreOverrideCursor();
    if (ok)
        return true;
    CMessageService::MessageBox(CCodePage::ToQString(errors));
    return CMessageService::MessageBox(LoadLanguageString(58089), MB_YESNO, "Error") == IDYES;
}

void CMacroFuncEditDlg::reject()
{
    if (CanClose())
        QDialog::reject();
}

void CMacroFuncEditDlg::Install()
{
    // exec returns once the dialog has closed, so `code` is borrowed for the length of this call.
    MacroEditors().editCode = [](CMacroComFunc& code) {
        CMacroFuncEditDlg dlg(&code, QApplication::activeWindow());
        dlg.exec();
    };
    MacroEditors().propertiesDialog = [](SMacroFuncProps& props) {
        return CMacroFuncDlg::Run(props, QApplication::activeWindow());
    };
}
