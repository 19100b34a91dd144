#pragma once

// The running program around a test: the build's installation as the
// program folder, a temporary data folder, recorded message boxes and no
// splash screen. Program-wide state goes back to its start-up values after
// every test.

#include "app/NewProjectChoices.h"
#include "app/ui/KorvinelApp.h"
#include "app/ui/MainFrame.h"
#include "app/ui/NewProjectWizard.h"
#include "app/ui/SplashWnd.h"
#include "platform/AppFolders.h"
#include "platform/MessageRecorder.h"
#include "platform/ui/PropertySheet.h"
#include "support/ProgramState.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <memory>
#include <stdexcept>
#include <string>

class MainFrameFixture : public CProgramStateTest
{
protected:
    void SetUp() override
    {
        CAppFolders::SetProgramDir(KORVINEL_SOURCE_INSTALL_DIR);
        CAppFolders::SetDataDir(m_data.path().toStdString());
        m_messages.Install();
        CSplashWnd::EnableSplashScreen(false);
    }
    void TearDown() override
    {
        m_app.reset();
        ResetProgramState();
        CProgramStateTest::TearDown();
    }

    // Starts the program without its logo, with further command-line
    // arguments; the frame it shows. A program that does not start fails the
    // test.
    CMainFrame& StartApp(const QStringList& arguments = {})
    {
        m_app = std::make_unique<CKorvinelApp>();
        std::string error;
        EXPECT_TRUE(m_app->InitInstance(QStringList{"korvinel", "-nologo"} + arguments, &error)) << error;
        if (!m_app->MainFrame())
            throw std::runtime_error("the program did not start: " + error);
        return *m_app->MainFrame();
    }

    // The installation's TK30-S5 template project copied into the data
    // folder as `fileName` and opened in the frame; its path. A copy or open
    // that fails fails the test.
    QString OpenTemplateProject(CMainFrame& frame, const QString& fileName = "p.vxp")
    {
        const QString project = m_data.filePath(fileName);
        EXPECT_TRUE(
            QFile::copy(QString(KORVINEL_SOURCE_INSTALL_DIR) + "/English/Panel/TK30/TK30-S5/Project.vxp", project));
        EXPECT_TRUE(frame.OpenProjectFile(QFile::encodeName(project).toStdString()));
        return project;
    }

    // The new-project wizard's choices for a panel model, with Finish
    // pressed on the first device page (every later page hands on its
    // constructor values).
    static SNewProjectChoices Choose(const QString& model)
    {
        CNewProjectWizard wizard;
        CPropertySheet& sheet = wizard.Sheet();
        sheet.show();
        auto* tree = sheet.findChild<QTreeWidget*>("1104");
        const auto found = tree->findItems(model, Qt::MatchStartsWith | Qt::MatchRecursive);
        EXPECT_EQ(found.size(), 1);
        if (!found.empty())
            tree->setCurrentItem(found.front());
        sheet.Button(ID_WIZNEXT)->click();
        sheet.Button(ID_WIZFINISH)->click();
        EXPECT_EQ(sheet.result(), ID_WIZFINISH);
        return wizard.Choices();
    }

    QTemporaryDir m_data;
    CMessageRecorder m_messages;
    std::unique_ptr<CKorvinelApp> m_app;
};
