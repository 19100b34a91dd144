// What the real compile left out is shown to the user, naming the screen and
// the unit, and what was asked goes on: a project on an installed panel model
// whose entry IF has a pulse without a bound level (a constant, so the window
// it opens is dropped) is written to a download file from the download
// dialog, which lists the warning, and exported for the PC run-time, which
// tells it in a message after its compile.

#include "app/AlarmPrintTemplates.h"
#include "app/ProjectTestSupport.h"
#include "compile/ProjectDownload.h"
#include "platform/AppFolders.h"
#include "platform/MessageRecorder.h"
#include "support/PlacedUnit.h"
#include "support/ProgramState.h"
#include "transfer/PcRuntime.h"
#include "transfer/TransferState.h"
#include "transfer/ui/DlgDown.h"
#include "transfer/ui/RuntimeCommands.h"
#include "units/actions/UnitActCode.h"
#include "units/actions/UnitActPulse.h"
#include "units/data/UnitAlterIf.h"
#include "units/shapes/UnitPaintRect.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QTemporaryDir>
#include <QWidget>

#include <chrono>

namespace {

constexpr const char* kWarningStart = "Screen 1 \"Main\", IF \"Entry\" at (20, 30): ";

} // namespace

class CompileWarningsShown : public CProgramStateTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(data.isValid() && out.isValid());
        CAppFolders::SetDataDir(data.path().toStdString());
        DisplayAppState().unitFactory = nullptr; // the program's own classes
        projtest::MakeEmptyProjectOnPanel("\\Panel\\TK30\\TK30-S5");
        auto node = std::make_unique<CTreeNode>();
        node->m_name = "Main";
        auto pic = std::make_unique<CPic>();
        pic->m_number = 1;
        pic->m_width = PanelSettings().g_PanelWidth;
        pic->m_height = PanelSettings().g_PanelHeight;
        auto entry = PlacedUnit<CUnitAlterIf>(20, 30, 40, 20);
        entry->m_name = "Entry";
        auto pulse = PlacedUnit<CUnitActPulse>(0, 0, 30, 16);
        pulse->m_bindSwitch1.variable = pulse->AddVariable(AlarmPrintTemplates::PanelBit(100));
        entry->m_bindCondition.variable = entry->AddVariable(std::move(pulse));
        entry->AddAlternative(0, AlarmPrintTemplates::WindowAction(0, 3, 0, 0));
        entry->AddAlternative(0, PlacedUnit<CUnitPaintRect>(0, 0, 10, 10));
        pic->AddUnit(std::move(entry));
        node->SetScreen(std::move(pic));
        ProjectNodes().ScreenFolder->AddChild(std::move(node));
        messages.Install();
    }

    // Runs the dialog's download to its end; false when it hangs.
    static bool RunWorker(CDlgDown& dialog)
    {
        dialog.StartWorker();
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!dialog.WorkerFinished() && std::chrono::steady_clock::now() < limit)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        return dialog.WorkerFinished();
    }

    QTemporaryDir data, out;
    CTempInstall install{projtest::kBuiltInstall};
    CMessageRecorder messages;
};

TEST_F(CompileWarningsShown, InTheDownloadDialogWhileTheDownloadGoesOn)
{
    CProjectDownload project;
    const QString path = out.filePath("Export.dat");
    CDlgDown dialog({.writeDownloadFile = true, .downloadFilePath = path.toStdString()}, nullptr, &project);
    auto* list = dialog.findChild<QListWidget*>("CompileWarnings");
    ASSERT_NE(list, nullptr);
    dialog.show();
    EXPECT_FALSE(list->isVisible()) << "nothing to tell before the compile";
    ASSERT_TRUE(RunWorker(dialog));

    EXPECT_TRUE(list->isVisible());
    ASSERT_EQ(list->count(), 1);
    const QString shown = list->item(0)->text();
    EXPECT_TRUE(shown.startsWith(kWarningStart)) << shown.toStdString();
    EXPECT_TRUE(shown.contains("only its second alternative is kept")) << shown.toStdString();
    EXPECT_TRUE(messages.Calls().empty()) << "no message stops the download";
    EXPECT_GT(QFile(path).size(), 100) << "the download file was written";
    // The dialog names the file written (once: the status does not repeat it).
    int naming = 0;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        naming += label->text().contains(QFileInfo(path).fileName()) ? 1 : 0;
    EXPECT_EQ(naming, 1);
}

// A C-code action whose code has an unused variable before the place where
// it always stops: its line in the list names that place, whatever comes
// first, and counts the other warning.
TEST_F(CompileWarningsShown, TheDownloadListNamesWhereACCodeActionAlwaysStops)
{
    auto action = PlacedUnit<CUnitActCode>(70, 30, 40, 16);
    action->m_title = "Share";
    action->m_code = "int unused = 1;\r\nWORD zero = 0;\r\nPSW(2) = PSW(1) / zero;";
    ProjectNodes().ScreenFolder->m_children[0]->m_pic->AddUnit(std::move(action));
    CProjectDownload project;
    CDlgDown dialog({.writeDownloadFile = true, .downloadFilePath = out.filePath("Export.dat").toStdString()},
                    nullptr, &project);
    auto* list = dialog.findChild<QListWidget*>("CompileWarnings");
    ASSERT_NE(list, nullptr);
    dialog.show();
    ASSERT_TRUE(RunWorker(dialog));

    QString shown;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text().contains("\"Share\""))
            shown = list->item(i)->text();
    EXPECT_TRUE(shown.startsWith("Screen 1 \"Main\", ")) << shown.toStdString();
    EXPECT_TRUE(shown.contains(" at (70, 30): its C code \"Share\" compiles with a warning: Line3: warning: this "
                               "always stops the C-code action where it runs"))
        << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(" (and 1 more warning)")) << shown.toStdString();
    EXPECT_FALSE(shown.contains("unused")) << shown.toStdString();
}

TEST_F(CompileWarningsShown, InAMessageAfterTheCompileOfTheRunTimeExport)
{
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    QWidget frame;
    CRuntimeCommands commands(&frame);
    commands.SetRuntime(std::make_unique<CPcRuntime>(runtime.path().toStdString(), data.path().toStdString() + "/Code"));
    commands.askFolder = [] { return QString(); }; // the user cancels the folder
    commands.ExportRuntime();
    EXPECT_TRUE(QFile::exists(runtime.filePath("RunData.dvm"))) << "the compile went on";
    ASSERT_EQ(messages.Calls().size(), 1u);
    const QString shown = messages.Calls()[0].text;
    EXPECT_TRUE(shown.contains(kWarningStart)) << shown.toStdString();
    EXPECT_TRUE(shown.contains("only its second alternative is kept")) << shown.toStdString();
}
