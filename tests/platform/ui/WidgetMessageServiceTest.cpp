#include "platform/ui/WidgetMessageService.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStringList>
#include <QTextEdit>
#include <QTimer>

#include <functional>

namespace {

// Runs `user` on the message box once it is open, as a person at the screen would.
int ShowAndAct(unsigned type, std::function<void(QMessageBox&)> user, QString* title = nullptr,
               const QString& text = "Text", const QString& caption = QString())
{
    QTimer::singleShot(0, [user, title] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                if (title)
                    *title = box->windowTitle();
                user(*box);
                return;
            }
        }
        ADD_FAILURE() << "no message box open";
    });
    CWidgetMessageService service;
    return service.Show(text, caption, type);
}

TEST(WidgetMessageService, AnswersWithTheWindowsNumberOfTheButtonPressed)
{
    struct SCase
    {
        unsigned type;
        QMessageBox::StandardButton press; // NoButton: the box is closed with Escape
        int answer;
    };
    for (const SCase& c : {SCase{MB_OK, QMessageBox::Ok, IDOK}, SCase{MB_OK, QMessageBox::NoButton, IDOK},
                           SCase{MB_OKCANCEL, QMessageBox::Ok, IDOK}, SCase{MB_OKCANCEL, QMessageBox::Cancel, IDCANCEL},
                           SCase{MB_YESNO | MB_ICONQUESTION, QMessageBox::Yes, IDYES},
                           SCase{MB_YESNOCANCEL, QMessageBox::No, IDNO},
                           SCase{MB_YESNOCANCEL, QMessageBox::NoButton, IDCANCEL},
                           SCase{MB_RETRYCANCEL, QMessageBox::Retry, IDRETRY},
                           SCase{MB_ABORTRETRYIGNORE, QMessageBox::Ignore, IDIGNORE}}) {
        SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.press));
        const int answer = ShowAndAct(c.type, [&](QMessageBox& box) {
            if (c.press == QMessageBox::NoButton)
                box.reject();
            else
                box.button(c.press)->click();
        });
        EXPECT_EQ(answer, c.answer);
    }
}

TEST(WidgetMessageService, SetsIconDefaultButtonAndCaption)
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButton def = QMessageBox::NoButton;
    QString title;
    ShowAndAct(
        MB_YESNOCANCEL | MB_ICONSTOP | MB_DEFBUTTON2,
        [&](QMessageBox& box) {
            icon = box.icon();
            def = box.standardButton(box.defaultButton());
            box.button(QMessageBox::Yes)->click();
        },
        &title);
    EXPECT_EQ(icon, QMessageBox::Critical);
    EXPECT_EQ(def, QMessageBox::No);
    EXPECT_EQ(title, QApplication::applicationDisplayName());
}

// A short message under a long title: the box is as wide as the title
// needs in its frame, so the frame does not cut it ("Success!" alone made a
// box narrower than the program's name).
TEST(WidgetMessageService, BoxIsWideEnoughForItsTitle)
{
    for (const QString& caption : {QString(), QString("Korvinel - the check of every macro of the project")}) {
        SCOPED_TRACE(caption.toStdString());
        int width = 0, needed = 0;
        QString title;
        ShowAndAct(
            MB_OK,
            [&](QMessageBox& box) {
                width = box.width();
                needed = CWidgetMessageService::TitleRoom(box.windowTitle(), box.font());
                box.accept();
            },
            &title, "Success!", caption);
        EXPECT_FALSE(title.isEmpty());
        EXPECT_GE(width, needed);
        EXPECT_GT(needed, QFontMetrics(QApplication::font()).horizontalAdvance(title));
    }
}

// A text taller than the screen (a macro build's 300 warnings, a line
// without a space wider than any box) made a box that ran past the screen's
// edge with its OK button. The box now stays within the screen's free room,
// its text scrolls in it and its button can be clicked; a short text's box
// is as it was, without the scrolling view.
TEST(WidgetMessageService, TextTallerThanTheScreenScrollsInABoxThatFitsIt)
{
    QStringList warnings;
    for (int i = 1; i <= 300; ++i)
        warnings << QString("Show%1: line 2:  warning: implicit declaration of function 'sprintf'").arg(i);
    const QString many = warnings.join("\r\n");
    const QString path = "C:\\" + QString(4000, 'x');
    struct SCase
    {
        QString text;
        bool scrolls;
    };
    for (const SCase& c : {SCase{"Success!", false}, SCase{many, true}, SCase{path + "\r\n" + many, true}}) {
        SCOPED_TRACE(c.text.left(40).toStdString());
        QRect screen, frame, ok;
        QString text, shown;
        bool wraps = false, reachesEnd = false;
        const int answer = ShowAndAct(
            MB_OKCANCEL | MB_ICONSTOP,
            [&](QMessageBox& box) {
                // The box as the user sees it a moment after it opens: its
                // text laid out to the end, its scroll bar told so.
                auto* view = box.findChild<QTextEdit*>("MessageText");
                if (view)
                    view->document()->size();
                QApplication::processEvents();
                screen = box.screen()->availableGeometry();
                frame = box.frameGeometry();
                QAbstractButton* button = box.button(QMessageBox::Ok);
                ok = QRect(button->mapToGlobal(QPoint(0, 0)), button->size());
                text = box.text();
                if (const auto* label = box.findChild<QLabel*>("qt_msgbox_label"); label && label->isVisible())
                    shown = label->text();
                if (view && view->isVisible()) {
                    shown = view->toPlainText();
                    // Long lines wrap; the view scrolls down to the text's end.
                    const QScrollBar* down = view->verticalScrollBar();
                    wraps = view->horizontalScrollBar()->maximum() == 0;
                    reachesEnd = down->maximum() > 0
                                 && down->maximum() + down->pageStep() >= view->document()->size().height();
                }
                button->click();
            },
            nullptr, c.text);
        EXPECT_EQ(answer, IDOK);
        EXPECT_TRUE(text == c.text);
        // The view's text has its lines as paragraphs.
        EXPECT_TRUE(shown == (c.scrolls ? QString(c.text).replace("\r\n", "\n") : c.text));
        EXPECT_TRUE(screen.contains(frame)) << frame.height() << " high, the screen " << screen.height();
        EXPECT_TRUE(screen.contains(ok));
        EXPECT_EQ(wraps, c.scrolls);
        EXPECT_EQ(reachesEnd, c.scrolls);
    }
}

} // namespace
