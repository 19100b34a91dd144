#include "platform/ui/FittedMessageBox.h"

#include <QGridLayout>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QTextEdit>
#include <QWindow>

#include <algorithm>

namespace {

// The room a window manager's frame takes around a window, while the window
// the box opens over (or the box, over none) has not shown its own frame: a
// title bar and thin borders.
constexpr QMargins kFrameGuess(10, 40, 10, 10);

} // namespace

CFittedMessageBox::CFittedMessageBox(QWidget* parent) : QMessageBox(parent) {}

bool CFittedMessageBox::event(QEvent* event)
{
    // Qt sizes the box for its label again whenever its layout changes: a
    // box fitted to the screen keeps its size instead.
    if (event->type() == QEvent::LayoutRequest && m_fitted.isValid())
        return QDialog::event(event);
    return QMessageBox::event(event);
}

void CFittedMessageBox::showEvent(QShowEvent* event)
{
    const bool placed = testAttribute(Qt::WA_Moved);
    // Qt sizes the box for its text here, and centres it over its parent.
    QMessageBox::showEvent(event);
    if (FitInScreen() && !event->spontaneous() && !placed) {
        adjustPosition(parentWidget());
        setAttribute(Qt::WA_Moved, false);
    }
}

bool CFittedMessageBox::FitInScreen()
{
    if (m_fitted.isValid()) {
        setFixedSize(m_fitted);
        return true;
    }
    const QWidget* over = parentWidget() ? parentWidget()->window() : this;
    const QScreen* screen = over->screen();
    if (!screen)
        return false;
    QMargins frame = over->windowHandle() ? over->windowHandle()->frameMargins() : QMargins();
    if (frame.isNull())
        frame = kFrameGuess;
    const QSize room = screen->availableGeometry().size().shrunkBy(frame);
    if (height() <= room.height() || !ScrollText())
        return false;
    // The scroll bar takes its width from the text's, which Qt made as wide
    // as the text's longest word needs (or as the screen has room for).
    const int bar = m_view->verticalScrollBar()->sizeHint().width();
    m_fitted = QSize(std::min(width() + bar, room.width()), room.height());
    setFixedSize(m_fitted);
    return true;
}

bool CFittedMessageBox::ScrollText()
{
    auto* label = findChild<QLabel*>("qt_msgbox_label", Qt::FindDirectChildrenOnly);
    auto* grid = qobject_cast<QGridLayout*>(layout());
    const int index = grid && label ? grid->indexOf(label) : -1;
    if (index < 0)
        return false;
    int row = 0, column = 0, rows = 0, columns = 0;
    grid->getItemPosition(index, &row, &column, &rows, &columns);

    // The view takes the label's place and looks like it: no frame, the
    // box's background and text colour, the text as far left and up, and as
    // selectable as the label makes it. The label keeps the box's text.
    m_view = new QTextEdit(this);
    m_view->setObjectName("MessageText");
    m_view->setReadOnly(true);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->viewport()->setAutoFillBackground(false);
    QPalette palette = m_view->palette();
    palette.setColor(QPalette::Text, palette.color(QPalette::WindowText));
    m_view->setPalette(palette);
    m_view->document()->setDocumentMargin(0);
    // A line longer than the view is wide, a path say, breaks where it must.
    m_view->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    const bool rich = label->textFormat() == Qt::RichText
                      || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    if (rich)
        m_view->setHtml(label->text());
    else
        m_view->setPlainText(label->text());
    m_view->setTextInteractionFlags(label->textInteractionFlags());
    m_view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    grid->removeWidget(label);
    label->hide();
    grid->addWidget(m_view, row, column, rows, columns);
    // The box's other widgets were shown with it, a moment ago.
    m_view->show();
    return true;
}
