/*
 * Passes key and mouse events on to the plain text editor and hands the caret's block number to
 * the owner's callback, if one is set.
 */
#include "editor/ui/CodeEdit.h"

#include <QTextBlock>

CCodeEdit::CCodeEdit(QWidget* parent)
    : QPlainTextEdit(parent)
{
    setMouseTracking(true);
    // Without tracking, moves arrive only while a button is held.
    viewport()->setMouseTracking(true);
}

int CCodeEdit::CaretLine() const { return textCursor().block().blockNumber(); }

void CCodeEdit::Report()
{
    if (lineChanged)
        lineChanged(CaretLine());
}

void CCodeEdit::keyPressEvent(QKeyEvent* event)
{
    // The caret moves first, then the owner hears where it is.
    QPlainTextEdit::keyPressEvent(event);
    Report();
}

void CCodeEdit::mouseMoveEvent(QMouseEvent* event)
{
    Report();
    QPlainTextEdit::mouseMoveEvent(event);
}
