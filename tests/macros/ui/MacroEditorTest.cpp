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

#include <string>
#include <vector>

namespace {

class MacroEditorTest : public CProgramStateTest
{
protected:
    void SetUp() override
    {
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
        GetMacroBuildTool()->DeleteTempFolders();
        GetMacroBuildTool()->SetToolFolder("");
        GetMacroBuildTool()->SetWorkFolder("");
        CProgramStateTest::TearDown();
    }
    // Types the text key by key; "\n" is the Return key.
    static void Type(CScintillaWnd& editor, const QString& text)
    {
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
    QTemporaryDir m_tool;
    QTemporaryDir m_work;
};

TEST_F(MacroEditorTest, CallTipFollowsTheArgumentsOfTheTypedFunction)
{
    CScintillaWnd editor;
    Type(editor, "x = sEnD(");
    EXPECT_TRUE(editor.SendEditor(QsciScintillaBase::SCI_CALLTIPACTIVE));
    struct SStep
    {
        const char* typed;
        const char* highlighted; // null: the tip is gone
    };
    EXPECT_EQ(CScintillaWnd::CallTipHighlight(), "BYTE ComNO");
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

TEST_F(MacroEditorTest, RegisterAccessInsertsTheDialogsArgumentsOrNothing)
{
    struct SCase
    {
        const char* typed;
        int index;
        int answer;
        std::string text;
    };
    for (const SCase& c : {SCase{"Read(", 0, 1, "Read(PLC, 1, 3, 100, 0, TYPE_WORD, ***);\r\n"},
                           SCase{"WRITES(", 3, 1, "WRITES(PLC, 1, 3, 100, 0, TYPE_WORD, ***);\r\n"},
                           SCase{"Reads(", 1, 2, "Reads("}}) {
        SCOPED_TRACE(c.typed);
        CScintillaWnd editor;
        int asked = -1;
        editor.accessArguments = [&](int index, std::string& text) {
            asked = index;
            text = "PLC, 1, 3, 100, 0, TYPE_WORD, ***";
            return c.answer;
        };
        Type(editor, c.typed);
        EXPECT_EQ(asked, c.index);
        EXPECT_EQ(editor.GetText(), c.text);
    }
}

TEST_F(MacroEditorTest, AccessArgumentsComeFromATemporaryUnitsAddressDialog)
{
    CPropertySheetRecorder sheets;
    sheets.Install();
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
                seen = unit->GetParamText();
                return ok;
            });
            std::string text = "untouched";
            EXPECT_EQ(CScintillaWnd::InsertAccessArguments(c.index, text), ok ? 1 : 0);
            ASSERT_EQ(sheets.Requests().size(), 1u);
            EXPECT_EQ(text, ok ? seen : "untouched");
        }
    }
    std::string text;
    EXPECT_EQ(CScintillaWnd::InsertAccessArguments(4, text), -1);
}

TEST_F(MacroEditorTest, IndentationFollowsBracketsAndLinesEndWithCrLf)
{
    CScintillaWnd editor;
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    Type(editor, "if (a) {\n");
    EXPECT_EQ(editor.GetText(), "if (a) {\r\n\t");
    Type(editor, "x;\n");
    EXPECT_EQ(editor.GetText(), "if (a) {\r\n\tx;\r\n\t");
    Type(editor, "}");
    EXPECT_EQ(editor.GetText(), "if (a) {\r\n\tx;\r\n}");
}

TEST(MacroIndentString, TabsThenBlanks)
{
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
    EXPECT_EQ(editor.SendEditor(QsciScintillaBase::SCI_GETMARGINWIDTHN, 0), 4 * nine + 4);
    std::string big;
    for (int i = 0; i < 10000; ++i)
        big += "x;\r\n";
    editor.SetText(big);
    EXPECT_EQ(editor.SendEditor(QsciScintillaBase::SCI_GETMARGINWIDTHN, 0), 4 * nine + 4) << "growth keeps it";
    editor.UpdateLineNumberWidth();
    EXPECT_EQ(editor.SendEditor(QsciScintillaBase::SCI_GETMARGINWIDTHN, 0), 5 * nine + 4);
}

TEST_F(MacroEditorTest, FoldMarginClickTogglesTheFold)
{
    CScintillaWnd editor;
    editor.SetText("void f()\r\n{\r\n\tx;\r\n}\r\n");
    editor.SendEditor(QsciScintillaBase::SCI_COLOURISE, 0, -1);
    const long pos = editor.SendEditor(QsciScintillaBase::SCI_POSITIONFROMLINE, 1);
    ASSERT_TRUE(editor.SendEditor(QsciScintillaBase::SCI_GETFOLDLEVEL, 1) & QsciScintillaBase::SC_FOLDLEVELHEADERFLAG);
    EXPECT_TRUE(editor.SendEditor(QsciScintillaBase::SCI_GETFOLDEXPANDED, 1));
    editor.OnMarginClick(static_cast<int>(pos + 1));
    EXPECT_FALSE(editor.SendEditor(QsciScintillaBase::SCI_GETFOLDEXPANDED, 1));
    editor.OnMarginClick(static_cast<int>(pos));
    EXPECT_TRUE(editor.SendEditor(QsciScintillaBase::SCI_GETFOLDEXPANDED, 1));
}

TEST_F(MacroEditorTest, TextKeepsCodePageBytes)
{
    CScintillaWnd editor;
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
    m_messages.Reply(IDOK);
    m_messages.Reply(IDNO);
    dlg.reject();
    EXPECT_TRUE(dlg.isVisible()) << "No keeps the editor open";
    EXPECT_EQ(func.GetCode(), "bad") << "the text is written back already";
    ASSERT_EQ(m_messages.Calls().size(), 2u);
    EXPECT_EQ(m_messages.Calls()[1].text, "The macro code does not compile. Close the editor anyway?");
    EXPECT_EQ(m_messages.Calls()[1].caption, "Error");
    EXPECT_EQ(m_messages.Calls()[1].type, MB_YESNO);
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
        QTimer::singleShot(0, [ok] {
            auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dlg, nullptr);
            EXPECT_EQ(dlg->findChild<QLineEdit*>("9471")->text(), "Func1");
            EXPECT_EQ(dlg->findChild<QLineEdit*>("9515")->text(), "1.0.0");
            dlg->findChild<QLineEdit*>("9471")->setText("Mixer");
            dlg->findChild<QLineEdit*>("9516")->setText("first");
            dlg->findChild<QLineEdit*>("9425")->setText("second");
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
