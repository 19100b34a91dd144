/*
 * Turns Qt's mouse and key events into calls on the view's editing handlers, passing on just the
 * position, button and Shift state they take. A key can pass through here twice: event() first
 * claims the few keys that shortcuts also use, and keyPressEvent() then sends them to OnKeyDown or
 * OnChar. What neither handler takes goes on to QAbstractScrollArea.
 */
#include "editor/ui/PicView.h"
#include "app/DisplayApp.h"
#include "editor/DocTemplate.h"
#include "editor/EditorState.h"
#include "editor/PicDoc.h"
#include "editor/ui/EditorFrame.h"
#include "model/EditorSettings.h"
#include "model/PanelSettings.h"
#include "model/Pic.h"
#include "model/PicCompanions.h"
#include "model/ProjectNodes.h"
#include "model/Unit.h"
#include "model/UnitFactory.h"
#include "platform/Dc.h"
#include "platform/GdiRect.h"
#include "platform/CodePage.h"
#include "platform/MessageService.h"
#include "model/UnitServices.h"
#include "units/data/UnitAlterIf.h"
#include "units/data/UnitAlterSwitch.h"
#include "units/data/UnitKey.h"
#include "units/shapes/UnitPaintArc.h"
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>
#include <array>

// The view's Qt events, handed to the editing handlers of PicViewEdit.cpp.

void CPicView::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    if (event->button() == Qt::LeftButton)
        OnLButtonDown(p, shift);
    else if (event->button() == Qt::RightButton)
        OnRButtonDown(p, shift);
}

void CPicView::mouseMoveEvent(QMouseEvent* event)
{
    // buttons() holds the buttons kept down during the move. button() is NoButton for a move event
    // and could not tell a drag from hovering.
    OnMouseMove(event->position().toPoint(), event->buttons() & Qt::LeftButton);
}

void CPicView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnLButtonUp(event->position().toPoint());
}

void CPicView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnLButtonDblClk(event->position().toPoint());
}

bool CPicView::event(QEvent* event)
{
    // Delete, Escape and the arrows are the view's own keys while it has the
    // focus: the menu shortcuts on them (delete the screen, the arrow tool)
    // must not take them first.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Arrow keys may carry KeypadModifier on some platforms, so it counts as no modifier. With
        // Ctrl, Alt or Shift the key stays available to the shortcuts.
        if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier) {
            switch (key->key()) {
            case Qt::Key_Delete:
            case Qt::Key_Escape:
            case Qt::Key_Left:
            case Qt::Key_Right:
            case Qt::Key_Up:
            case Qt::Key_Down:
                // Accepting the override makes Qt send the key again as an ordinary key press,
                // which then reaches keyPressEvent.
                event->accept();
                return true;
            default:
                break;
            }
        }
    }
    return QAbstractScrollArea::event(event);
}

void CPicView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Delete:
        OnKeyDown(event->key());
        return;
    case Qt::Key_Escape:
        OnChar(27);
        return;
    default:
        break;
    }
    // Ctrl and Alt combinations are not typing and go to the base class, as do keys without text.
    // Of the rest only the first UTF-16 unit is passed on.
    if (!event->text().isEmpty() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        OnChar(event->text().front().unicode());
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}
