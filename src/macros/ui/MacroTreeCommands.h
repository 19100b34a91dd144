#pragma once

#include <QObject>
#include <QString>

#include <functional>

class CMacroComFunc;
class CMacroFunc;
class QTreeWidget;
class QTreeWidgetItem;

// The project tree's macro commands: new, properties, delete, copy, cut,
// paste, export, import and check-compile of macro functions, and opening
// the code editor of a function or of the common code. The tree bar owns
// one and hands it the macro folder item and the selected item.
class CMacroTreeCommands final : public QObject
{
public:
    // The clipboard's type for a macro function record.
    static QString ClipboardType();

    CMacroTreeCommands(QTreeWidget* tree, QObject* parent);

    // The macro folder item (null on panels without macros).
    void SetFolder(QTreeWidgetItem* folder) { m_folder = folder; }

    // Inserts a function's item (its name, image 7, the function as data) as
    // the last child of `parent`.
    static QTreeWidgetItem* InsertTreeItem(QTreeWidgetItem* parent, CMacroFunc* func);
    // One item per function of the program's manager, in list order.
    static void FillTree(QTreeWidgetItem* parent);
    // The function of a function item, null for any other item (also for an
    // item whose function is gone).
    static CMacroFunc* FuncOf(const QTreeWidgetItem* item);

    // Runs a macro command on the selected item; false for other commands.
    bool OnCommand(unsigned id, QTreeWidgetItem* selected);
    // The code editor of a function item or of the common code item.
    void Edit(QTreeWidgetItem* item);

    // The file dialogs of export (save = true, the proposed name) and
    // import; an empty result is Cancel. Tests replace them.
    std::function<QString(bool save, const QString& proposed)> askFile;

    void New(QTreeWidgetItem* selected);
    void Properties(QTreeWidgetItem* selected);
    void Delete(QTreeWidgetItem* selected);
    bool Copy(QTreeWidgetItem* selected);
    void Cut(QTreeWidgetItem* selected);
    void Paste();
    void Export(QTreeWidgetItem* selected);
    void Import(QTreeWidgetItem* selected);
    void CheckCompileAll();

private:
    QTreeWidgetItem* Select(QTreeWidgetItem* item);

    QTreeWidget* m_tree = nullptr;
    QTreeWidgetItem* m_folder = nullptr;
};
