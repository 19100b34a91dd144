/*
 * Carries out the macro commands of the project tree and keeps the tree items in step with the
 * macro manager's list. OnCommand picks the method for a command id; methods that work on a
 * selected function find it with FuncOf, act on it or on the manager, and update the item. Items
 * hold a plain pointer to a function the manager owns, so a function and its item have to be
 * removed together. New, Paste and Import put their item under the folder given to SetFolder and
 * do nothing without one.
 */
#include "macros/ui/MacroTreeCommands.h"

#include "app/ui/MyTree.h"
#include "macros/MacroComFunc.h"
#include "macros/MacroEditors.h"
#include "macros/MacroFunc.h"
#include "macros/MacroManager.h"
#include "platform/CodePage.h"
#include "platform/CommandIds.h"
#include "platform/MessageService.h"
#include "platform/ui/FileDialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QTreeWidget>

namespace {

const QString kFilter = "Function File(*.FCX)";

} // namespace

QString CMacroTreeCommands::ClipboardType()
{
    return QString("application/x-korvinel-") + kMacroClipboardFormat;
}

CMacroTreeCommands::CMacroTreeCommands(QTreeWidget* tree, QObject* parent)
    : QObject(parent)
    , m_tree(tree)
{
    askFile = [this](bool save, const QString& proposed) {
        return save ? CFileDialogs::GetSaveFileName(m_tree, QString(), proposed, kFilter)
                    : CFileDialogs::GetOpenFileName(m_tree, QString(), QString(), kFilter);
    };
}

// The item stores `func` without owning it. New passes a function the manager does not hold yet;
// that works because moving the unique_ptr later does not change the object's address.
QTreeWidgetItem* CMacroTreeCommands::InsertTreeItem(QTreeWidgetItem* parent, CMacroFunc* func)
{
    auto* item = new QTreeWidgetItem(QStringList{CCodePage::ToQString(func->GetName())});
    item->setIcon(0, CMyTree::Image(7));
    CMyTree::SetNode(item, func);
    parent->addChild(item);
    return item;
}

// Items are only appended. Those already under `parent` stay, so filling it a second time would
// show the functions twice.
void CMacroTreeCommands::FillTree(QTreeWidgetItem* parent)
{
    CMacroManager* manager = GetMacroManager();
    for (int i = 0; i < manager->GetCount(); ++i)
        if (CMacroFunc* func = manager->GetAt(i))
            InsertTreeItem(parent, func);
}

CMacroFunc* CMacroTreeCommands::FuncOf(const QTreeWidgetItem* item)
{
    // The item's data is only compared, never followed: a function that
    // has left the manager is not found.
    const void* data = CMyTree::NodeOf(item);
    if (!data)
        return nullptr;
    CMacroManager* manager = GetMacroManager();
    for (int i = 0; i < manager->GetCount(); ++i)
        if (manager->GetAt(i) == data)
            return manager->GetAt(i);
    return nullptr;
}

// True says that the id is a macro command, even when nothing came of it, for example because no
// function was selected or a dialog was cancelled.
bool CMacroTreeCommands::OnCommand(unsigned id, QTreeWidgetItem* selected)
{
    switch (id) {
    case ID_MACRO_NEW:
        New(selected);
        return true;
    case ID_MACRO_PROPERTIES:
        Properties(selected);
        return true;
    case ID_MACRO_DELETE:
        Delete(selected);
        return true;
    case ID_MACRO_COPY:
        Copy(selected);
        return true;
    case ID_MACRO_CUT:
        Cut(selected);
        return true;
    case ID_MACRO_PASTE:
        Paste();
        return true;
    case ID_MACRO_EXPORT:
        Export(selected);
        return true;
    case ID_MACRO_IMPORT:
        Import(selected);
        return true;
    case ID_MACRO_CHECK_COMPILE_ALL:
        CheckCompileAll();
        return true;
    default:
        return false;
    }
}

QTreeWidgetItem* CMacroTreeCommands::Select(QTreeWidgetItem* item)
{
    if (item)
        m_tree->setCurrentItem(item);
    return item;
}

void CMacroTreeCommands::Edit(QTreeWidgetItem* item)
{
    if (!item)
        return;
    CMacroComFunc* code = FuncOf(item);
    // The common code is not in the manager's function list, so FuncOf cannot find it. Its item is
    // recognised by comparing addresses, again without following the item's pointer.
    if (!code && CMyTree::NodeOf(item) && static_cast<const void*>(CMyTree::NodeOf(item)) ==
                                               static_cast<const void*>(GetMacroManager()->GetCommonCode()))
        code = GetMacroManager()->GetCommonCode();
    if (!code)
        return;
    Select(item);
    code->Edit();
}

void CMacroTreeCommands::New(QTreeWidgetItem* selected)
{
    if (!m_folder || !MacroEditors().propertiesDialog)
        return;
    CMacroManager* manager = GetMacroManager();
    SMacroFuncProps props;
    props.name = manager->GetUniqueName();
    props.version = "1.0.0";
    props.time = static_cast<int32_t>(QDateTime::currentSecsSinceEpoch());
    if (!MacroEditors().propertiesDialog(props))
        return;
    // CreateFunc picks another name when the typed one is taken, so the item gets its text from
    // the function and not from `props`.
    std::unique_ptr<CMacroFunc> func =
        manager->CreateFunc(props.name, props.version, props.note2, props.note1, props.time);
    QTreeWidgetItem* item = InsertTreeItem(m_folder, func.get());
    if (selected)
        selected->setExpanded(true);
    Select(item);
    manager->AddFunc(std::move(func));
}

void CMacroTreeCommands::Properties(QTreeWidgetItem* selected)
{
    if (CMacroFunc* func = FuncOf(selected))
        if (func->EditProperties())
            selected->setText(0, CCodePage::ToQString(func->GetName()));
}

void CMacroTreeCommands::Delete(QTreeWidgetItem* selected)
{
    CMacroFunc* func = FuncOf(selected);
    if (!func)
        return;
    // The returned unique_ptr is dropped at once, which destroys the function. `func` must not be
    // used after this, and the item still holding its address is deleted next.
    GetMacroManager()->RemoveFunc(func);
    delete selected;
    Select(m_folder);
}

// The clipboard gets a record of its own, so later changes to the function, or its removal by Cut,
// do not affect it. setMimeData takes over ownership of `data`.
bool CMacroTreeCommands::Copy(QTreeWidgetItem* selected)
{
    const CMacroFunc* func = FuncOf(selected);
    if (!func)
        return false;
    const std::vector<uint8_t> record = func->ToRecord();
    auto* data = new QMimeData;
    data->setData(ClipboardType(),
                  QByteArray(reinterpret_cast<const char*>(record.data()), static_cast<qsizetype>(record.size())));
    QGuiApplication::clipboard()->setMimeData(data);
    return true;
}

void CMacroTreeCommands::Cut(QTreeWidgetItem* selected)
{
    // Without a copy on the clipboard nothing is deleted, so a cut cannot lose a function that
    // Copy did not take.
    if (Copy(selected))
        Delete(selected);
}

void CMacroTreeCommands::Paste()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!m_folder || !data || !data->hasFormat(ClipboardType()))
        return;
    const QByteArray bytes = data->data(ClipboardType());
    std::string error;
    CMacroFunc* func = GetMacroManager()->PasteRecord(std::vector<uint8_t>(bytes.begin(), bytes.end()), &error);
    if (!func) {
        CMessageService::MessageBox(QString::fromStdString("The macro function on the clipboard cannot be read: " +
                                                           error));
        return;
    }
    // PasteRecord has already renamed the function where needed, so the item shows its final name.
    QTreeWidgetItem* item = InsertTreeItem(m_folder, func);
    m_folder->setExpanded(true);
    Select(item);
}

void CMacroTreeCommands::Export(QTreeWidgetItem* selected)
{
    const CMacroFunc* func = FuncOf(selected);
    if (!func || !askFile)
        return;
    QString path = askFile(true, CCodePage::ToQString(func->GetName()));
    if (path.isEmpty())
        return;
    // The extension is added unless it is there in any letter case: "pump.fcx" stays, "pump"
    // becomes "pump.FCX" and "pump.v2" becomes "pump.v2.FCX".
    if (QFileInfo(path).suffix().compare("FCX", Qt::CaseInsensitive) != 0)
        path += ".FCX";
    std::string error;
    if (!func->Export(path.toStdString(), &error))
        CMessageService::MessageBox(QString("The macro function cannot be exported to %1: %2.")
                                        .arg(path, QString::fromStdString(error)));
    Select(selected);
}

void CMacroTreeCommands::Import(QTreeWidgetItem* selected)
{
    if (!m_folder || !askFile)
        return;
    const QString path = askFile(false, QString());
    if (path.isEmpty())
        return;
    // A file that is not a macro function file adds nothing and says
    // nothing: the tree simply shows no new function.
    CMacroFunc* func = GetMacroManager()->ImportFile(path.toStdString());
    if (!func) {
        Select(selected);
        return;
    }
    QTreeWidgetItem* item = InsertTreeItem(m_folder, func);
    m_folder->setExpanded(true);
    Select(item);
}

void CMacroTreeCommands::CheckCompileAll()
{
    CMacroManager* manager = GetMacroManager();
    // With no functions the command ends without a message, even if the common code has text.
    if (manager->GetCount() <= 0)
        return;
    std::string output, errors;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // `true` asks for compiling without linking, so `output` is not used afterwards. The wait
    // cursor is taken back before the message box opens.
    const bool ok = manager->CompileAll(true, output, errors);
    QApplication::restoreOverrideCursor();
    // A build that succeeded shows its warnings after the word of success.
    CMessageService::MessageBox(!ok ? CCodePage::ToQString(errors)
                                : errors.empty() ? QString("Success!")
                                                 : "Success!\r\n" + CCodePage::ToQString(errors));
}
