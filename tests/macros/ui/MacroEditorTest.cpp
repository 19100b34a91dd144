/*
 * Drives the macro code editor, its dialogs and its Scintilla control with simulated keys and
 * triggered actions, then compares the resulting text, line marks and messages. The fixture points
 * the shared build tool at temporary folders and records message boxes instead of showing them, so
 * a test queues its replies before the step that asks. Property sheets are recorded likewise, with
 * a callback in the user's role. Most tests need no compiler; the one that marks real errors
 * switches the tool to the installed tool chain. Two plain tests check static helpers that need no
 * fixture.
 */
#include "macros/MacroBuildTool.h"
#include "macros/MacroComFunc.h"
#include "macros/MacroEditors.h"
#include "macros/MacroFunc.h"
#include "macros/ui/MacroFuncDlg.h"
#include "macros/ui/MacroFuncEditDlg.h"
#include "macros/ui/ScintillaWnd.h"
#include "model/EditorSettings.h"
#include "platform/MessageRecorder.h"
#include "platform/PropertySheetRecorder.h"
#include "support/CurrentEnglish.h"
#include "support/ProgramState.h"
#include "units/data/UnitVar.h"
#include "units/data/UnitVarRead.h"
#include "units/data/UnitVarWrite.h"
#include "units/data/VarAddress.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <functional>
#include <string>
#include <vector>

namespace {

// The build tool reached through GetMacroBuildTool() outlives a single test, so whatever a test
// sets on it must be undone in TearDown. A test may change the tool folder in its body, as the
// check compile test does, because TearDown clears it.
class MacroEditorTest : public CProgramStateTest
{
protected:
    void SetUp() override
    {
        // The tests compare message texts and titles in English, so nothing after this makes sense
        // without the language. A fatal failure in SetUp also keeps the test body from running.
        ASSERT_TRUE(m_english.Loaded()) << m_english.Error();
        m_messages.Install();
        // A tool folder without the tool chain: every compile that reaches
        // it fails with "compiler not found".
        GetMacroBuildTool()->SetToolFolder(m_tool.path().toStdString());
        GetMacroBuildTool()->SetWorkFolder(m_work.path().toStdString());
        GetMacroBuildTool()->deviceHeader = [] { return std::string(); };
    }
    void TearDown() override
    {
        // Runs while the tool still has the work folder of this test; the paths are cleared only
        // afterwards. The temporary directories themselves go later, when the fixture's members
        // are destroyed.
        GetMacroBuildTool()->DeleteTempFolders();
        GetMacroBuildTool()->SetToolFolder("");
        GetMacroBuildTool()->SetWorkFolder("");
        CProgramStateTest::TearDown();
    }
    // Types the text key by key; "\n" is the Return key.
    static void Type(CScintillaWnd& editor, const QString& text)
    {
        // Each character is a key event of its own, so call tips and indentation react as they do
        // to a user. Pass "\n" alone for a new line: a "\r" would be sent as one more key.
        for (QChar c : text) {
            if (c == '\n')
                QTest::keyClick(&editor, Qt::Key_Return);
            else
                QTest::keyClicks(&editor, QString(c));
            // Scintilla tells the display update when it paints.
            if (editor.isVisible())
                editor.repaint();
        }
    }

    CCurrentEnglish m_english;
    CMessageRecorder m_messages;
    // Stays empty on purpose: that is what makes a compile fail in a predictable way on any
    // machine, with or without an ARM compiler.
    QTemporaryDir m_tool;
    QTemporaryDir m_work;
};

TEST_F(MacroEditorTest, CallTipFollowsTheArgumentsOfTheTypedFunction)
{
    CScintillaWnd editor;
    // The odd case shows that the name is matched without regard to case.
    Type(editor, "x = sEnD(");
    EXPECT_TRUE(editor.SendEditor(QsciScintillaBase::SCI_CALLTIPACTIVE));
    struct SStep
    {
        const char* typed;
        const char* highlighted; // null: the tip is gone
    };
    EXPECT_EQ(CScintillaWnd::CallTipHighlight(), "BYTE ComNO");
    // The highlighted part runs from just behind a comma, hence the leading blank from the second
    // argument on. Send takes three arguments, so the third comma leaves nothing to highlight and
    // closes the tip.
    for (const SStep& step : {SStep{"a,", " BYTE* pSndBuf"}, SStep{"b,", " WORD Len"}, SStep{"c,", nullptr}}) {
        SCOPED_TRACE(step.typed);
        Type(editor, step.typed);
        if (step.highlighted)
            EXPECT_EQ(CScintillaWnd::CallTipHighlight(), step.highlighted);
        else
            EXPECT_FALSE(editor.SendEditor(QsciScintillaBase::SCI_CALLTIPACTIVE));
    }
    // ")" closes an open tip at once; an unknown name opens none.
    Type(editor, "\nDelay(");
    EXPECT_TRUE(editor.SendEditor(QsciScintillaBase::SCI_CALLTIPACTIVE));
    EXPECT_EQ(CScintillaWnd::CallTipHighlight(), "UINT nMs");
    Type(editor, ")");
    EXPECT_FALSE(editor.SendEditor(QsciScintillaBase::SCI_CALLTIPACTIVE));
    Type(editor, "\nNothing(");
    EXPECT_FALSE(editor.SendEditor(QsciScintillaBase::SCI_CALLTIPACTIVE));
}

// Typing a register access call opens no dialog (the keys typed next stay
// in the code) but shows the call's form; the insert command after it asks
// for the address and fills in the arguments, or nothing on Cancel.
TEST_F(MacroEditorTest, RegisterAccessInsertsTheDialogsArgumentsOrNothing)
{
    // One call typed up to its bracket. The index numbers the four calls: 0 Read, 1 Reads, 2
    // Write, 3 Writes. An answer of 1 stands for OK and 2 for Cancel; text is the whole code
    // expected after the insert command. The cases also cover upper case and a blank between the
    // bracket and the caret.
    struct SCase
    {
        const char* typed;
        int index;
        int answer;
        std::string text;
    };
    for (const SCase& c : {SCase{"Read(", 0, 1, "Read(PLC, 1, 3, 100, 0, TYPE_WORD, ***);\r\n"},
                           SCase{"WRITES(", 3, 1, "WRITES(PLC, 1, 3, 100, 0, TYPE_WORD, ***);\r\n"},
                           SCase{"x = Write( ", 2, 1, "x = Write( PLC, 1, 3, 100, 0, TYPE_WORD, ***);\r\n"},
                           SCase{"Reads(", 1, 2, "Reads("}}) {
        SCOPED_TRACE(c.typed);
        CScintillaWnd editor;
        // No call has the index -1, so the value left unchanged proves that nobody asked.
        int asked = -1;
        // Takes the place of the address dialog. It fills in the text even when it answers Cancel,
        // so the Reads case proves that the answer decides and not whether the text is empty.
        editor.accessArguments = [&](int index, std::string& text) {
            asked = index;
            text = "PLC, 1, 3, 100, 0, TYPE_WORD, ***";
            return c.answer;
        };
        Type(editor, c.typed);
        EXPECT_EQ(asked, -1) << "typing opens no dialog";
        EXPECT_TRUE(editor.SendEditor(QsciScintillaBase::SCI_CALLTIPACTIVE));
        EXPECT_EQ(editor.AccessCallBeforeCaret(), c.index);
        EXPECT_EQ(editor.InsertAccessCall(), c.answer == 1);
        EXPECT_EQ(asked, c.index);
        EXPECT_EQ(editor.GetText(), c.text);
        if (c.answer == 1) {
            // The macro's own argument is selected: typing replaces it.
            Type(editor, "buf");
            // With the first case this gives "Read(PLC, 1, 3, 100, 0, TYPE_WORD, buf);" and its
            // line end: the three stars are gone and the rest is as it was.
            EXPECT_EQ(editor.GetText(), std::string(c.text).replace(c.text.find("***"), 3, "buf"));
        }
    }
    // Without such a call before the caret the command says what to type.
    CScintillaWnd editor;
    bool asked = false;
    // The comma expression notes the call and returns 1, the answer that would insert. Code left
    // unchanged below therefore comes from not asking, not from a refusal.
    editor.accessArguments = [&](int, std::string&) { return asked = true, 1; };
    // Send is a known function with a call tip, but no register access, so it must not be taken
    // for one.
    Type(editor, "Send(");
    m_messages.Clear();
    EXPECT_FALSE(editor.InsertAccessCall());
    EXPECT_FALSE(asked);
    ASSERT_EQ(m_messages.Calls().size(), 1u);
    EXPECT_TRUE(m_messages.Calls()[0].text.startsWith("Type Read(")) << m_messages.Calls()[0].text.toStdString();
    EXPECT_EQ(editor.GetText(), "Send(");
}

// The code editor shows its commands on a bar above the code: check compile
// (F7) and the address of a register access call (F8), which runs the
// address dialog of a temporary unit only when it is used; keys typed after
// "Read(" go into the code.
TEST_F(MacroEditorTest, TheEditorsCommandsAreOnItsBarAndTypingKeepsEveryKey)
{
    CPropertySheetRecorder sheets;
    sheets.Install();
    // Plays the user who changes the station to 7 and confirms. The number is looked for in the
    // inserted arguments below, which shows that they are built after the dialog and from the
    // edited unit.
    sheets.SetUser([](const SPropertySheetRequest& request) {
        auto* unit = static_cast<CUnitVar*>(request.subject);
        unit->m_addr.StationNO = 7;
        return true;
    });
    CMacroFunc func;
    func.SetName("Pump");
    CMacroFuncEditDlg dlg(&func);
    dlg.show();
    auto* bar = dlg.findChild<QToolBar*>("MacroEditorBar");
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    QAction* check = dlg.findChild<QAction*>("32779");
    QAction* address = dlg.findChild<QAction*>(CMacroFuncEditDlg::kInsertAddressName);
    ASSERT_NE(check, nullptr);
    ASSERT_NE(address, nullptr);
    EXPECT_TRUE(bar->actions().contains(check));
    EXPECT_TRUE(bar->actions().contains(address));
    EXPECT_EQ(check->shortcut(), QKeySequence(Qt::Key_F7));
    EXPECT_EQ(address->shortcut(), QKeySequence(Qt::Key_F8));
    for (QAction* a : {check, address}) {
        // An action can belong to a tool bar and still have no button in sight, for instance when
        // the bar is too narrow. Hence the button itself is checked, and that it has a text.
        auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(a));
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isVisible());
        EXPECT_FALSE(button->text().isEmpty());
    }

    Type(*dlg.Editor(), "Read(PSW");
    EXPECT_TRUE(sheets.Requests().empty());
    EXPECT_EQ(dlg.Editor()->GetText(), "Read(PSW");
    // Starts over so that the caret stands right behind "Read(", where the insert command looks
    // for the call.
    dlg.Editor()->SetText("");
    Type(*dlg.Editor(), "Read(");
    address->trigger();
    ASSERT_EQ(sheets.Requests().size(), 1u);
    const std::string text = dlg.Editor()->GetText();
    // rfind with position 0 can match only at the start, so this tests that the code begins with
    // the typed call.
    EXPECT_EQ(text.rfind("Read(", 0), 0u) << text;
    EXPECT_NE(text.find(", 7, "), std::string::npos) << text;
    EXPECT_NE(text.find("***);\r\n"), std::string::npos) << text;
    // Empty code closes without a compile or a question, so the reject below cannot bring up a
    // message box, whatever the exit build setting is.
    dlg.Editor()->SetText("");
    dlg.reject();
}

// A check compile through the panel's tool chain marks the line of each
// error in the edited code; a clean compile takes the marks away.
TEST_F(MacroEditorTest, CheckCompileMarksTheLinesOfItsErrors)
{
    // Replaces the empty folder of the fixture: this test needs the installed tool chain and a
    // working ARM compiler.
    GetMacroBuildTool()->SetToolFolder(std::string(KORVINEL_SOURCE_INSTALL_DIR) + "/ARMTool");
    CMacroFunc func;
    func.SetName("Pump");
    CMacroFuncEditDlg dlg(&func);
    dlg.show();
    dlg.Editor()->SetText("PSW[2] = 2;\r\nPSW[3] = missing;\r\nPSW[4] = 4;");
    QAction* check = dlg.findChild<QAction*>("32779");
    ASSERT_NE(check, nullptr);
    check->trigger();
    ASSERT_EQ(m_messages.Calls().size(), 1u);
    EXPECT_TRUE(m_messages.Calls()[0].text.contains("Pump: line 2:")) << m_messages.Calls()[0].text.toStdString();
    EXPECT_EQ(dlg.Editor()->MarkedLines(), std::vector<int>{2});
    EXPECT_EQ(dlg.Editor()->SendEditor(QsciScintillaBase::SCI_LINEFROMPOSITION,
                                       dlg.Editor()->SendEditor(QsciScintillaBase::SCI_GETCURRENTPOS)),
              1);
    dlg.Editor()->SetText("PSW[2] = 2;\r\nPSW[3] = 3;");
    check->trigger();
    ASSERT_EQ(m_messages.Calls().size(), 2u);
    EXPECT_EQ(m_messages.Calls()[1].text, "Success!");
    EXPECT_TRUE(dlg.Editor()->MarkedLines().empty());
    dlg.Editor()->SetText("");
    dlg.reject();
}

// A marked line keeps its mark and its error text while the code around it
// is edited: deleting the line itself takes them away (the line above keeps
// no mark it did not have), deleting or adding a line above moves them with
// the line, and editing within the line keeps them.
TEST_F(MacroEditorTest, ErrorMarksStayWithTheirLineWhileLinesAreDeleted)
{
    CScintillaWnd editor;
    const std::string code = "a = 1;\r\nb = x;\r\nc = 3;\r\nd = y;\r\ne = 5;";
    // Puts back the same five lines with marks on 2 and 4, so no case depends on the edit before
    // it. The assertion inside leaves only this lambda, not the test.
    auto reset = [&] {
        editor.SetText(code);
        editor.MarkErrors({{2, "'x' undeclared"}, {4, "'y' undeclared"}});
        ASSERT_EQ(editor.MarkedLines(), (std::vector<int>{2, 4}));
    };
    // The helpers take lines counted from 1, as the marks do, and hand Scintilla the line less
    // one. lineEnd is the position before the line's CR LF, so a range between two line ends takes
    // in the first one's line break.
    auto lineStart = [&](int line) {
        return editor.SendEditor(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<uintptr_t>(line - 1));
    };
    auto lineEnd = [&](int line) {
        return editor.SendEditor(QsciScintillaBase::SCI_GETLINEENDPOSITION, static_cast<uintptr_t>(line - 1));
    };
    // SCI_CLEAR deletes the selection, so the range goes as a single edit, as when a user selects
    // it and presses Delete.
    auto remove = [&](long from, long to) {
        editor.SendEditor(QsciScintillaBase::SCI_SETSEL, static_cast<uintptr_t>(from), to);
        editor.SendEditor(QsciScintillaBase::SCI_CLEAR);
    };
    struct Case
    {
        const char* name;
        std::function<void()> edit;
        std::vector<int> marked;
        std::string textUnder2;
    };
    const std::vector<Case> cases = {
        {"the marked line deleted with the line-delete command",
         [&] {
             editor.SendEditor(QsciScintillaBase::SCI_GOTOLINE, 1);
             editor.SendEditor(QsciScintillaBase::SCI_LINEDELETE);
         },
         {3}, ""},
        {"the marked line deleted from the end of the line above", [&] { remove(lineEnd(1), lineEnd(2)); }, {3}, ""},
        {"the marked line deleted from its start to the next line", [&] { remove(lineStart(2), lineStart(3)); }, {3},
         ""},
        {"the line above deleted", [&] { remove(lineStart(1), lineStart(2)); }, {1, 3}, ""},
        {"the line between the marks deleted from the end of the first", [&] { remove(lineEnd(2), lineEnd(3)); }, {2, 3},
         "'x' undeclared"},
        {"a line put in above", [&] {
             // Adds a line at the very start: four bytes, "z;" with CR LF. Both marks move down by
             // one, from 2 and 4 to 3 and 5.
             editor.SendEditor(QsciScintillaBase::SCI_GOTOLINE, 0);
             editor.SendEditorText(QsciScintillaBase::SCI_ADDTEXT, 4, "z;\r\n");
         },
         {3, 5}, ""},
        {"a change within the marked line", [&] { remove(lineStart(2), lineStart(2) + 2); }, {2, 4},
         "'x' undeclared"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        c.edit();
        EXPECT_EQ(editor.MarkedLines(), c.marked);
        EXPECT_EQ(editor.ErrorTextUnder(2), c.textUnder2);
        // The text under each marked line is the error found on it.
        for (int line : c.marked) {
            const std::string under = editor.ErrorTextUnder(line);
            EXPECT_TRUE(under == "'x' undeclared" || under == "'y' undeclared") << line << ": " << under;
        }
    }
    // After the line above the second mark is deleted, that mark's text
    // moves with it.
    reset();
    remove(lineStart(3), lineStart(4));
    EXPECT_EQ(editor.MarkedLines(), (std::vector<int>{2, 3}));
    EXPECT_EQ(editor.ErrorTextUnder(3), "'y' undeclared");
    EXPECT_EQ(editor.ErrorTextUnder(2), "'x' undeclared");
}

// The entries of a check compile that name this code become line marks;
// other codes' entries and lines without a number do not.
TEST(MacroErrorLines, EntriesOfThisCodeOnly)
{
    // The entries differ in what could mislead the parser: a name that merely begins with "Pump",
    // a negative line number, a line without any number, and a last entry without a line end.
    const std::string errors = "Pump: line 3:  'x' undeclared\r\nCommon code: line 1: bad\r\n"
                               "Pump: line -1:  head\r\nPumpB: line 4: other\r\nno line here\r\nPump: line 12: last";
    using Lines = std::vector<std::pair<int, std::string>>;
    // Just one blank after the colon belongs to the entry's form; a second one stays in the text,
    // as in " 'x' undeclared". The entry with line -1 is returned too, so a caller must expect
    // numbers that are no line of the code.
    EXPECT_EQ(CMacroFuncEditDlg::ErrorLines(errors, "Pump"),
              (Lines{{3, " 'x' undeclared"}, {-1, " head"}, {12, "last"}}));
    EXPECT_EQ(CMacroFuncEditDlg::ErrorLines(errors, "Common code"), (Lines{{1, "bad"}}));
    EXPECT_TRUE(CMacroFuncEditDlg::ErrorLines("", "Pump").empty());
}

TEST_F(MacroEditorTest, AccessArgumentsComeFromATemporaryUnitsAddressDialog)
{
    CPropertySheetRecorder sheets;
    sheets.Install();
    // The index decides two things: 0 and 1 read while 2 and 3 write, and the odd ones access a
    // block. The kind of unit and its address type must follow from that.
    struct SCase
    {
        int index;
        bool read;
        bool block;
    };
    for (const SCase& c : {SCase{0, true, false}, SCase{1, true, true}, SCase{2, false, false}, SCase{3, false, true}}) {
        SCOPED_TRACE(c.index);
        for (bool ok : {false, true}) {
            sheets.Clear();
            std::string seen;
            sheets.SetUser([&](const SPropertySheetRequest& request) {
                auto* unit = static_cast<CUnitVar*>(request.subject);
                EXPECT_EQ(request.pages, std::vector<std::string>{"CPageObjectCommon"});
                EXPECT_EQ(dynamic_cast<CUnitVarRead*>(unit) != nullptr, c.read);
                EXPECT_EQ(dynamic_cast<CUnitVarWrite*>(unit) != nullptr, !c.read);
                EXPECT_EQ(unit->m_addr.UnitType == VAR_KIND_REGS, c.block);
                // Keeps the parameter text as the unit has it while the dialog is open; on OK the
                // same text must come back as the arguments.
                seen = unit->GetParamText();
                return ok;
            });
            // A text of its own shows that Cancel writes nothing, not even an empty string.
            std::string text = "untouched";
            EXPECT_EQ(CScintillaWnd::InsertAccessArguments(c.index, text), ok ? 1 : 0);
            ASSERT_EQ(sheets.Requests().size(), 1u);
            EXPECT_EQ(text, ok ? seen : "untouched");
        }
    }
    std::string text;
    // An index past the four calls gives -1, distinct from the 0 of a cancelled dialog.
    EXPECT_EQ(CScintillaWnd::InsertAccessArguments(4, text), -1);
}

TEST_F(MacroEditorTest, IndentationFollowsBracketsAndLinesEndWithCrLf)
{
    CScintillaWnd editor;
    editor.show();
    // Indentation hangs on the display update, which comes with painting, and Type repaints only a
    // visible editor. Hence the window must be on screen before the first key.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    Type(editor, "if (a) {\n");
    EXPECT_EQ(editor.GetText(), "if (a) {\r\n\t");
    Type(editor, "x;\n");
    EXPECT_EQ(editor.GetText(), "if (a) {\r\n\tx;\r\n\t");
    // The closing bracket takes back the tab that the line got from the Return before it, so it
    // stands under the "if".
    Type(editor, "}");
    EXPECT_EQ(editor.GetText(), "if (a) {\r\n\tx;\r\n}");
}

TEST(MacroIndentString, TabsThenBlanks)
{
    // The arguments are the columns, the tab width and the greatest length. 9 columns at width 4
    // give two tabs and one blank; width 0 gives blanks only. 12 columns would be three tabs, but
    // a limit of 2 cuts them to two. A negative column count gives an empty string.
    EXPECT_EQ(CScintillaWnd::MakeIndentString(9, 4, 1023), "\t\t ");
    EXPECT_EQ(CScintillaWnd::MakeIndentString(3, 4, 1023), "   ");
    EXPECT_EQ(CScintillaWnd::MakeIndentString(5, 0, 1023), "     ");
    EXPECT_EQ(CScintillaWnd::MakeIndentString(12, 4, 2), "\t\t");
    EXPECT_EQ(CScintillaWnd::MakeIndentString(-3, 4, 1023), "");
}

TEST_F(MacroEditorTest, LineNumberMarginHasRoomForTheLinesAtOpening)
{
    CScintillaWnd editor;
    const long nine = editor.SendEditorText(QsciScintillaBase::SCI_TEXTWIDTH, QsciScintillaBase::STYLE_LINENUMBER, "9");
    // The margin is the digits times the width of a "9", plus 4. Even an empty editor has room for
    // four digits.
    EXPECT_EQ(editor.SendEditor(QsciScintillaBase::SCI_GETMARGINWIDTHN, 0), 4 * nine + 4);
    std::string big;
    for (int i = 0; i < 10000; ++i)
        big += "x;\r\n";
    editor.SetText(big);
    EXPECT_EQ(editor.SendEditor(QsciScintillaBase::SCI_GETMARGINWIDTHN, 0), 4 * nine + 4) << "growth keeps it";
    // Setting a longer text does not widen the margin; this call does. 10000 line ends make 10001
    // lines, so five digits are needed.
    editor.UpdateLineNumberWidth();
    EXPECT_EQ(editor.SendEditor(QsciScintillaBase::SCI_GETMARGINWIDTHN, 0), 5 * nine + 4);
}

TEST_F(MacroEditorTest, FoldMarginClickTogglesTheFold)
{
    CScintillaWnd editor;
    editor.SetText("void f()\r\n{\r\n\tx;\r\n}\r\n");
    // Fold levels come from the lexer, which otherwise works when text is painted. Styling the
    // whole text here, from 0 to the end (-1), lets the test go without a window.
    editor.SendEditor(QsciScintillaBase::SCI_COLOURISE, 0, -1);
    const long pos = editor.SendEditor(QsciScintillaBase::SCI_POSITIONFROMLINE, 1);
    ASSERT_TRUE(editor.SendEditor(QsciScintillaBase::SCI_GETFOLDLEVEL, 1) & QsciScintillaBase::SC_FOLDLEVELHEADERFLAG);
    EXPECT_TRUE(editor.SendEditor(QsciScintillaBase::SCI_GETFOLDEXPANDED, 1));
    // The handler takes a text position, not a line. One click is given behind the bracket and the
    // next at the line's start, and both must find the same fold.
    editor.OnMarginClick(static_cast<int>(pos + 1));
    EXPECT_FALSE(editor.SendEditor(QsciScintillaBase::SCI_GETFOLDEXPANDED, 1));
    editor.OnMarginClick(static_cast<int>(pos));
    EXPECT_TRUE(editor.SendEditor(QsciScintillaBase::SCI_GETFOLDEXPANDED, 1));
}

TEST_F(MacroEditorTest, TextKeepsCodePageBytes)
{
    CScintillaWnd editor;
    // These bytes are not valid UTF-8, so a detour through a Unicode conversion with the wrong
    // encoding would change them. The comparison is byte for byte.
    const std::string gbk = "// \xD6\xD0\xCE\xC4\r\nx;"; // two GBK characters
    editor.SetText(gbk);
    EXPECT_EQ(editor.GetText(), gbk);
}

TEST_F(MacroEditorTest, EditorShowsTheCodeAndWritesItBackOnEveryClose)
{
    CMacroFunc func;
    func.SetName("Pump");
    func.SetCode("a;");
    CMacroFuncEditDlg dlg(&func);
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), "Pump");
    EXPECT_EQ(dlg.Editor()->GetText(), "a;");
    dlg.Editor()->SetText("b;");
    // Esc goes to the dialog, not to the control.
    QTest::keyClick(dlg.Editor(), Qt::Key_Escape);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(func.GetCode(), "b;");
    EXPECT_TRUE(m_messages.Calls().empty());
}

// A code read from a file with a zero in it shows whole and, left as it
// is, goes back as it came (shown up to the zero, it was stored so on
// closing). A zero put into the editor's text is part of it, not its end:
// closing refuses it naming the field, the dialog stays, and the function
// keeps its code.
TEST_F(MacroEditorTest, AZeroInTheCodeIsNeitherCutNorTaken)
{
    CMacroFunc func;
    func.SetName("Pump");
    // The length must be given: built from the literal alone, the string would end at the zero and
    // hold just "x;".
    const std::string fromFile = std::string("x;\0y;", 5);
    func.SetCode(fromFile);
    {
        CMacroFuncEditDlg dlg(&func);
        dlg.show();
        EXPECT_EQ(dlg.Editor()->TypedText(), QString("x;") + QChar(0) + "y;");
        QTest::keyClick(dlg.Editor(), Qt::Key_Escape);
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(func.GetCode(), fromFile);
    }

    func.SetCode("a;");
    CMacroFuncEditDlg dlg(&func);
    dlg.show();
    // The caret goes to the end so that the added bytes follow "a;". The explicit length of 5
    // below carries the zero and what comes after it into the text.
    dlg.Editor()->SendEditor(CScintillaWnd::SCI_DOCUMENTEND);
    dlg.Editor()->SendScintilla(CScintillaWnd::SCI_ADDTEXT, 5UL, "b;\0c;");
    EXPECT_EQ(dlg.Editor()->TypedText(), QString("a;b;") + QChar(0) + "c;");
    QTest::keyClick(dlg.Editor(), Qt::Key_Escape);
    EXPECT_TRUE(dlg.isVisible());
    ASSERT_EQ(m_messages.Calls().size(), 1u);
    EXPECT_EQ(m_messages.Calls()[0].text, "Code: A text cannot hold a zero character (U+0000).");
    EXPECT_EQ(func.GetCode(), "a;");
    // A refused close is not final: once the zero is gone, the same key closes the dialog and
    // stores the code.
    dlg.Editor()->SetText("a;b;");
    QTest::keyClick(dlg.Editor(), Qt::Key_Escape);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(func.GetCode(), "a;b;");
}

TEST_F(MacroEditorTest, CheckCompileOfEmptyTextSucceedsWithoutTheToolChain)
{
    CMacroComFunc common;
    CMacroFuncEditDlg dlg(&common);
    EXPECT_EQ(dlg.windowTitle(), "Common code");
    QAction* check = dlg.findChild<QAction*>("32779");
    ASSERT_NE(check, nullptr);
    check->trigger();
    ASSERT_EQ(m_messages.Calls().size(), 1u);
    EXPECT_EQ(m_messages.Calls()[0].text, "Success!");
    // With code, the missing tool chain is reported.
    dlg.Editor()->SetText("int g;");
    check->trigger();
    ASSERT_EQ(m_messages.Calls().size(), 2u);
    EXPECT_TRUE(m_messages.Calls()[1].text.contains("compiler was not found")) << m_messages.Calls()[1].text.toStdString();
    // The check stores the edited text in the common code even though the compile failed.
    EXPECT_EQ(common.GetCode(), "int g;");
}

TEST_F(MacroEditorTest, ExitBuildAsksBeforeClosingOnFailedCode)
{
    EditorSettings().g_MacroExitBuild = 1;
    CMacroFunc func;
    func.SetName("Pump");
    CMacroFuncEditDlg dlg(&func);
    dlg.show();
    dlg.Editor()->SetText("bad");
    // Replies are used in the order they are queued: the first answers the message with the
    // compile errors, the second the question whether to close.
    m_messages.Reply(IDOK);
    m_messages.Reply(IDNO);
    dlg.reject();
    EXPECT_TRUE(dlg.isVisible()) << "No keeps the editor open";
    EXPECT_EQ(func.GetCode(), "bad") << "the text is written back already";
    ASSERT_EQ(m_messages.Calls().size(), 2u);
    EXPECT_EQ(m_messages.Calls()[1].text, "The macro code does not compile. Close the editor anyway?");
    EXPECT_EQ(m_messages.Calls()[1].caption, "Error");
    EXPECT_EQ(m_messages.Calls()[1].type, MB_YESNO);
    // The editor compiles again at the next attempt, so both replies are needed once more. This
    // time it is closed through close() instead of reject(), and the same question applies.
    m_messages.Reply(IDOK);
    m_messages.Reply(IDYES);
    dlg.close();
    EXPECT_FALSE(dlg.isVisible());
    // Empty text closes without asking.
    CMacroFuncEditDlg empty(&func);
    empty.show();
    empty.Editor()->SetText("");
    m_messages.Clear();
    empty.reject();
    EXPECT_FALSE(empty.isVisible());
    EXPECT_TRUE(m_messages.Calls().empty());
}

TEST_F(MacroEditorTest, PropertiesDialogMovesTheFourTextsAndKeepsTheTime)
{
    for (bool ok : {true, false}) {
        SCOPED_TRACE(ok);
        SMacroFuncProps props{"Func1", "1.0.0", "", "", 1234};
        // Run blocks in the dialog's own event loop, so the user's part must be queued before the
        // call. The timer fires inside that loop, when the dialog is the active modal widget.
        QTimer::singleShot(0, [ok] {
            auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dlg, nullptr);
            EXPECT_EQ(dlg->findChild<QLineEdit*>("9471")->text(), "Func1");
            EXPECT_EQ(dlg->findChild<QLineEdit*>("9515")->text(), "1.0.0");
            dlg->findChild<QLineEdit*>("9471")->setText("Mixer");
            dlg->findChild<QLineEdit*>("9516")->setText("first");
            dlg->findChild<QLineEdit*>("9425")->setText("second");
            // The buttons are found by the standard Windows ids, 1 for OK and 2 for Cancel. The
            // fields are changed in both rounds, so the Cancel round proves that the edits are
            // dropped.
            dlg->findChild<QPushButton*>(ok ? "1" : "2")->click();
        });
        EXPECT_EQ(CMacroFuncDlg::Run(props, nullptr), ok);
        EXPECT_EQ(props.name, ok ? "Mixer" : "Func1");
        EXPECT_EQ(props.note1, ok ? "first" : "");
        EXPECT_EQ(props.note2, ok ? "second" : "");
        EXPECT_EQ(props.time, 1234);
    }
}

} // namespace
