/*
 * Drives the upload password dialog through its widgets, found by object name, with a table of
 * cases. Each case seeds the global project settings, builds a new dialog on them, runs one user
 * action, then compares the dialog's result, the stored settings and the number of messages. A
 * refused entry must leave the dialog open, the settings as seeded and one message recorded.
 */
#include "transfer/ui/DlgDownOption.h"

#include "model/ProjectSettings.h"
#include "platform/MessageRecorder.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <functional>

namespace {

TEST(DlgDownOption, EditsTheUploadPasswordOfTheProject)
{
    struct Case
    {
        const char* name;
        uint32_t enabled;
        uint32_t password;
        std::function<void(CDlgDownOption&)> act;
        int result; // QDialog result after the act; -1: still open
        uint32_t storedEnabled;
        uint32_t storedPassword;
        size_t messages;
    };
    auto press = [](const char* id) { return [id](CDlgDownOption& d) { d.findChild<QPushButton*>(id)->click(); }; };
    // Fills in the fields and presses OK. A null confirm repeats the text, while "" really leaves
    // the confirmation empty, which is how the "confirmation empty" case differs from a matching
    // pair.
    auto type = [](bool check, const char* text, const char* confirm = nullptr) {
        return [check, text, confirm](CDlgDownOption& d) {
            d.findChild<QCheckBox*>("1254")->setChecked(check);
            d.findChild<QLineEdit*>("9338")->setText(text);
            d.findChild<QLineEdit*>("PasswordConfirm")->setText(confirm ? confirm : text);
            d.findChild<QPushButton*>("1")->click();
        };
    };
    // The limits are those of a uint32_t: 4294967295 is stored, one more is refused. The
    // confirmation is compared as a number, so "123" and " 0123" agree, and with the protection
    // off even "x" passes.
    const std::vector<Case> cases = {
        {"OK keeps what was there", 1, 42, press("1"), QDialog::Accepted, 1, 42, 0},
        {"new password", 0, 0, type(true, " 123 "), QDialog::Accepted, 1, 123, 0},
        {"protection switched off", 1, 42, type(false, "42"), QDialog::Accepted, 0, 42, 0},
        {"largest number", 0, 0, type(true, "4294967295"), QDialog::Accepted, 1, 4294967295u, 0},
        {"not a number", 1, 42, type(true, "12a"), -1, 1, 42, 1},
        {"too large", 1, 42, type(true, "4294967296"), -1, 1, 42, 1},
        {"confirmation differs", 1, 42, type(true, "123", "124"), -1, 1, 42, 1},
        {"confirmation empty", 0, 0, type(true, "123", ""), -1, 0, 0, 1},
        {"same number written apart", 0, 0, type(true, "123", " 0123"), QDialog::Accepted, 1, 123, 0},
        {"no confirmation needed without protection", 1, 42, type(false, "42", "x"), QDialog::Accepted, 0, 42, 0},
        {"Cancel stores nothing", 1, 42,
         [](CDlgDownOption& d) {
             d.findChild<QLineEdit*>("9338")->setText("7");
             d.findChild<QPushButton*>("2")->click();
         },
         QDialog::Rejected, 1, 42, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new recorder for each case, so that its count starts at zero.
        CMessageRecorder messages;
        messages.Install();
        ProjectSettings().g_UploadPasswordEnabled = c.enabled;
        ProjectSettings().g_UploadPassword = c.password;
        CDlgDownOption dialog;
        // A new QDialog already has the result 0, which is also Rejected; -1 tells a dialog still
        // open from a cancelled one.
        dialog.setResult(-1);
        auto* edit = dialog.findChild<QLineEdit*>("9338");
        auto* confirm = dialog.findChild<QLineEdit*>("PasswordConfirm");
        ASSERT_NE(edit, nullptr);
        ASSERT_NE(confirm, nullptr);
        // The password is never shown as typed.
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
        EXPECT_EQ(confirm->echoMode(), QLineEdit::Password);
        EXPECT_EQ(confirm->text(), edit->text());
        // The number can be edited only while the protection is on.
        EXPECT_EQ(edit->isEnabled(), c.enabled != 0);
        // text() returns the real characters whatever the echo mode, so the number can be compared
        // here.
        EXPECT_EQ(edit->text(), QString::number(c.password));
        c.act(dialog);
        EXPECT_EQ(dialog.result(), c.result);
        EXPECT_EQ(ProjectSettings().g_UploadPasswordEnabled, c.storedEnabled);
        EXPECT_EQ(ProjectSettings().g_UploadPassword, c.storedPassword);
        EXPECT_EQ(messages.Calls().size(), c.messages);
        // Checked again after the act, since the case may have switched the check box.
        EXPECT_EQ(edit->isEnabled(), dialog.findChild<QCheckBox*>("1254")->isChecked());
        EXPECT_EQ(confirm->isEnabled(), edit->isEnabled());
    }
    // The settings are global and outlive this test, so the defaults are put back.
    ProjectSettings() = SProjectSettings();
}

} // namespace
