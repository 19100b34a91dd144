/*
 * Drives three small modal dialogs through their real widgets, and checks the password parser
 * directly as well. Each dialog test queues its steps with WhenShown before it opens the dialog,
 * because the opening call blocks until a button closes it. The steps find fields and buttons by
 * object name, type and click inside the dialog's own event loop, and the test then checks what
 * the call returned.
 */
#include "editor/ui/DlgDir.h"
#include "editor/ui/DlgEdit.h"
#include "editor/ui/DlgPassword.h"
#include "inhouse/LanguageLibrary.h"
#include "platform/MessageRecorder.h"
#include "platform/ui/WidgetMessageService.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace {

// Runs `steps` on the modal dialog once its loop runs.
void WhenShown(std::function<void(QWidget&)> steps)
{
    // The timer fires after this function has returned, so the lambda holds its own copy of
    // `steps`.
    QTimer::singleShot(0, [steps] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        steps(*dialog);
    });
}

void Type(QWidget& dialog, const char* id, const QString& text)
{
    auto* edit = dialog.findChild<QLineEdit*>(id);
    ASSERT_NE(edit, nullptr) << id;
    // Replaces the whole content, so a second Type in the same dialog overwrites the refused text.
    edit->setText(text);
}

void Press(QWidget& dialog, const char* id)
{
    auto* button = dialog.findChild<QPushButton*>(id);
    ASSERT_NE(button, nullptr) << id;
    // click() emits its signal before it returns, so the steps can check the outcome on the next
    // line.
    button->click();
}

TEST(SmallDialogsTest, EditTextKeepsTheOldTextOnCancelAndTakesAnyTextOnOk)
{
    const struct
    {
        const char* typed;
        const char* button;
        bool ok;
        const char* result;
    } cases[] = {{"Valve", "1", true, "Valve"}, {"", "1", true, ""}, {"Valve", "2", false, "Pump"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Starts afresh for each case: Cancel after typing "Valve" must still leave "Pump".
        std::string text = "Pump";
        WhenShown([&c](QWidget& dialog) {
            EXPECT_EQ(dialog.findChild<QLineEdit*>("1000")->text(), "Pump");
            Type(dialog, "1000", c.typed);
            Press(dialog, c.button);
        });
        EXPECT_EQ(CDlgEdit::EditText(text, nullptr), c.ok);
        EXPECT_EQ(text, c.result);
    }
}

TEST(SmallDialogsTest, PasswordTakesOnlyUnsigned32BitNumbers)
{
    const struct
    {
        const char* text;
        bool ok;
        uint32_t value;
    } cases[] = {{"0", true, 0}, {"123456", true, 123456}, {" 42 ", true, 42}, {"4294967295", true, 4294967295u},
                 {"4294967296", false, 0}, {"-1", false, 0}, {"12a", false, 0}, {"", false, 0}, {"+5", false, 0}};
    // 4294967295 is the largest 32-bit value and passes, one more is refused; spaces around 42 are
    // accepted, a sign is not.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        uint32_t value = 0;
        EXPECT_EQ(CDlgPassword::ParsePassword(QString::fromLatin1(c.text), value), c.ok);
        if (c.ok) {
            EXPECT_EQ(value, c.value);
        }
    }

    CMessageRecorder messages;
    messages.Install();
    // Differs from the 8088 typed later, so the final check proves the dialog wrote it.
    uint32_t password = 7;
    WhenShown([&messages](QWidget& dialog) {
        // The number is hidden, and the frame has room for the whole title.
        EXPECT_EQ(dialog.findChild<QLineEdit*>("9338")->echoMode(), QLineEdit::Password);
        EXPECT_GE(dialog.width(), CWidgetMessageService::TitleRoom(dialog.windowTitle(), dialog.font()));
        Type(dialog, "9338", "abc");
        Press(dialog, "1");
        EXPECT_EQ(messages.Calls().size(), 1u); // refused, still open
        EXPECT_TRUE(dialog.isVisible());
        Type(dialog, "9338", "8088");
        Press(dialog, "1");
    });
    ASSERT_TRUE(CDlgPassword::AskPassword(password, nullptr));
    EXPECT_EQ(password, 8088u);
}

TEST(SmallDialogsTest, FolderDialogRefusesAnEmptyName)
{
    CMessageRecorder messages;
    messages.Install();
    CDlgDir dialog;
    WhenShown([&messages](QWidget& d) {
        Press(d, "1");
        // Stops the steps here if nothing was recorded, since the next line reads the first entry.
        ASSERT_EQ(messages.Calls().size(), 1u);
        EXPECT_EQ(messages.Calls()[0].text, CLanguageLibrary::LoadString(57705));
        Type(d, "1000", "Tanks");
        Press(d, "1");
    });
    ASSERT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(dialog.Name(), "Tanks");
    EXPECT_EQ(dialog.Text2(), "");
}

} // namespace
