#include "macros/ui/MacroFuncEditDlg.h"

#include "macros/MacroComFunc.h"
#include "macros/MacroEditors.h"
#include "macros/ui/MacroFuncDlg.h"
#include "macros/ui/ScintillaWnd.h"
#include "model/EditorSettings.h"
#include "model/LanguageStrings.h"
#include "platform/CodePage.h"
#include "platform/MessageService.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QVBoxLayout>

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
    layout->addWidget(m_editor);
    // The editor's accelerator: check compile.
    auto* check = new QAction(this);
    check->setObjectName(QString::number(kCheckCompileId));
    check->setShortcut(QKeySequence(Qt::Key_F7));
    check->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(check, &QAction::triggered, this, [this] { OnCheckCompile(); });
    addAction(check);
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
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        event->accept();
        if (event->type() == QEvent::KeyPress)
            reject();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void CMacroFuncEditDlg::SaveText()
{
    if (m_code)
        m_code->SetCode(m_editor->GetText());
}

bool CMacroFuncEditDlg::CheckCompile(const std::string& text, std::string& outputPath, std::string& errors)
{
    if (text.empty() || !m_code)
        return true;
    return m_code->CheckCompile(outputPath, errors);
}

void CMacroFuncEditDlg::OnCheckCompile()
{
    SaveText();
    std::string output, errors;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = CheckCompile(m_editor->GetText(), output, errors);
    QApplication::restoreOverrideCursor();
    CMessageService::MessageBox(ok ? QString("Success!") : CCodePage::ToQString(errors));
}

bool CMacroFuncEditDlg::CanClose()
{
    SaveText();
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
    MacroEditors().editCode = [](CMacroComFunc& code) {
        CMacroFuncEditDlg dlg(&code, QApplication::activeWindow());
        dlg.exec();
    };
    MacroEditors().propertiesDialog = [](SMacroFuncProps& props) {
        return CMacroFuncDlg::Run(props, QApplication::activeWindow());
    };
}
