/*
 * Checks what the message box and property sheet services answer when nothing is installed, and
 * when a recorder stands in for the user. Callers use static functions, which pass the request to
 * the installed recorder or else fall back to an answer that goes ahead with nothing. Which
 * recorder is installed is shared state, so a test must install its own before the calls it wants
 * to see.
 */
#include "platform/MessageRecorder.h"
#include "platform/PlatformState.h"
#include "platform/PropertySheetRecorder.h"
#include "support/ProgramState.h"

#include <gtest/gtest.h>

namespace {

class ServicesTest : public CProgramStateTest
{
protected:
};

TEST_F(ServicesTest, HeadlessAnswersNeverGoAhead)
{
    struct SCase
    {
        unsigned type;
        int answer;
    };
    // Cancel wins wherever the box has it, even with MB_DEFBUTTON1 pointing at Yes; without it the
    // answer is No or Abort. A box with OK alone can only answer IDOK.
    for (const SCase& c : {SCase{MB_OK, IDOK}, SCase{MB_OK | MB_ICONSTOP, IDOK}, SCase{MB_OKCANCEL, IDCANCEL},
                           SCase{MB_YESNO | MB_ICONQUESTION, IDNO}, SCase{MB_YESNOCANCEL | MB_DEFBUTTON1, IDCANCEL},
                           SCase{MB_RETRYCANCEL, IDCANCEL}, SCase{MB_ABORTRETRYIGNORE, IDABORT}}) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(CMessageService::HeadlessAnswer(c.type), c.answer);
        EXPECT_EQ(CMessageService::MessageBox("Save changes?", c.type), c.answer);
    }
}

TEST_F(ServicesTest, RecorderAnswersInOrderThenHeadlessAndRecordsEveryBox)
{
    CMessageRecorder rec;
    rec.Install();
    rec.Reply(IDYES);
    rec.Reply(IDNO);
    EXPECT_EQ(CMessageService::MessageBox("first", MB_YESNOCANCEL | MB_ICONQUESTION), IDYES);
    EXPECT_EQ(CMessageService::MessageBox("second", MB_YESNO, "Korvinel"), IDNO);
    // Both queued replies are used up by now, so this box gets the headless answer for its type
    // and is still recorded.
    EXPECT_EQ(CMessageService::MessageBox("third", MB_OKCANCEL), IDCANCEL);
    EXPECT_EQ(CMessageService::MessageBox("copy error!"), IDOK);
    // Stops the test here on a wrong count, since the indexing below would run past the end.
    ASSERT_EQ(rec.Calls().size(), 4u);
    EXPECT_EQ(rec.Calls()[0].text, "first");
    EXPECT_EQ(rec.Calls()[0].type, MB_YESNOCANCEL | MB_ICONQUESTION);
    EXPECT_EQ(rec.Calls()[1].caption, "Korvinel");
    EXPECT_EQ(rec.Calls()[2].answer, IDCANCEL);
    EXPECT_EQ(rec.Calls()[3].type, MB_OK);
    EXPECT_EQ(rec.PendingReplies(), 0u);
}

TEST_F(ServicesTest, RecordersUninstallThemselvesInNestingOrder)
{
    CMessageRecorder outer;
    outer.Install();
    {
        CMessageRecorder inner;
        inner.Install();
        EXPECT_EQ(CMessageService::Installed(), &inner);
        CMessageService::MessageBox("to inner");
    }
    // The inner recorder's destructor has put back the one installed before it.
    EXPECT_EQ(CMessageService::Installed(), &outer);
    CMessageService::MessageBox("to outer");
    EXPECT_EQ(outer.Calls().size(), 1u);

    CPropertySheetRecorder sheets;
    sheets.Install();
    ResetPlatformState(); // on purpose: a reset uninstalls every service
    EXPECT_EQ(CMessageService::Installed(), nullptr);
    EXPECT_EQ(CPropertySheetService::Installed(), nullptr);
}

TEST_F(ServicesTest, PropertySheetsApplyOnlyWhenTheUserSaysSo)
{
    SPropertySheetRequest request{"CUnitGroup", "Group", {"CPageSubVarCommon", "CPagePosStdCommon"}, nullptr, {}, nullptr, true};
    EXPECT_FALSE(CPropertySheetService::Show(request)); // nothing installed: nothing applied

    int x = 10;
    request.subject = &x;
    CPropertySheetRecorder rec;
    rec.Install();
    rec.Reply(true);
    EXPECT_TRUE(CPropertySheetService::Show(request));
    // The single queued reply went to the call above; with none left, the sheet counts as not
    // applied.
    EXPECT_FALSE(CPropertySheetService::Show(request));
    // A user function plays the pages: it writes into the subject and applies.
    rec.SetUser([](const SPropertySheetRequest& r) {
        *static_cast<int*>(r.subject) = 42;
        return true;
    });
    EXPECT_TRUE(CPropertySheetService::Show(request));
    EXPECT_EQ(x, 42);
    // Three, not four: the first Show ran before the recorder was installed.
    ASSERT_EQ(rec.Requests().size(), 3u);
    EXPECT_EQ(rec.Requests()[0].sheet, "CUnitGroup");
    EXPECT_EQ(rec.Requests()[0].pages.back(), "CPagePosStdCommon");
    EXPECT_EQ(rec.Requests()[2].subject, &x);
}

} // namespace
