/*
 * Passes the Return key from a toolbar combo to the current screen view, which reads the combo's
 * text itself. The key can reach the combo or the line edit inside it, so a key handler and an
 * event filter both end in HandleReturn.
 */
#include "editor/ui/FlatComboBox.h"

#include "editor/EditorState.h"
#include "editor/ui/PicView.h"
#include "platform/CommandIds.h"

#include <QKeyEvent>
#include <QLineEdit>

CFlatComboBox::CFlatComboBox(bool editable, QWidget* parent)
    : QComboBox(parent)
{
    setEditable(editable);
    // A typed zoom is applied, never added to the list.
    setInsertPolicy(QComboBox::NoInsert);
    // Has to follow setEditable, since a combo that is not editable has no line edit to watch.
    WatchLineEdit();
}

bool CFlatComboBox::HandleReturn()
{
    CPicView* view = EditorState().g_pCurPicView;
    if (!view)
        return true;
    // The object name must be the command id in decimal; under another name Return is swallowed.
    if (objectName() == QString::number(ID_ZOOM_COMBO))
        view->OnZoomComboEnter();
    else if (objectName() == QString::number(ID_STATE_COMBO))
        view->OnStateComboEnter();
    return true;
}

void CFlatComboBox::WatchLineEdit()
{
    if (QLineEdit* edit = lineEdit())
        edit->installEventFilter(this);
}

void CFlatComboBox::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && HandleReturn())
        return;
    QComboBox::keyPressEvent(event);
}

bool CFlatComboBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lineEdit() && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && HandleReturn())
            return true;
    }
    return QComboBox::eventFilter(watched, event);
}
