#include "platform/ui/WidgetMessageService.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>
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

} // namespace
