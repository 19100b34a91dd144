/*
 * Drives the screen and alarm window entry dialogs through their child widgets and checks which
 * input they refuse, with which message, and what an accepted entry leaves behind. The fixture
 * sets up the panel size, the used screen numbers and a message recorder that both tests read.
 * Expected texts come from the language library by string id, so the English strings must be
 * loaded first.
 */
#include "editor/ui/DlgPic.h"
#include "editor/ui/DlgWarn.h"
#include "inhouse/LanguageLibrary.h"
#include "model/PanelSettings.h"
#include "model/Pic.h"
#include "model/ProjectNodes.h"
#include "model/TreeNode.h"
#include "platform/MessageRecorder.h"
#include "support/ChildWidget.h"
#include "support/CurrentEnglish.h"
#include "support/ProgramState.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

namespace {

class ScreenEntryDialogsTest : public CProgramStateTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_english.Loaded()) << m_english.Error();
        m_messages.Install();
        PanelSettings().g_PanelWidth = 800;
        PanelSettings().g_PanelHeight = 480;
        ProjectNodes().ScreenFolder = std::make_unique<CTreeNode>();
        // Screens 1 and 2 are taken, which makes 3 the first free number.
        for (int n : {1, 2}) {
            auto leaf = std::make_unique<CTreeNode>();
            auto pic = std::make_unique<CPic>();
            pic->m_number = n;
            leaf->SetScreen(std::move(pic));
            ProjectNodes().ScreenFolder->AddChild(std::move(leaf));
        }
    }

    CMessageRecorder m_messages;
    CCurrentEnglish m_english;
};

TEST_F(ScreenEntryDialogsTest, NewScreenTakesTheFirstFreeNumberAndRefusesUsedOnes)
{
    CTreeNode node;
    node.SetScreen(std::make_unique<CPic>());
    // Queued before EditScreenNode because that call runs the dialog modally: the callback fires
    // inside its event loop, while the dialog is the active modal widget.
    QTimer::singleShot(0, [this] {
        QWidget* d = QApplication::activeModalWidget();
        ASSERT_NE(d, nullptr);
        auto* number = Child<QSpinBox>(*d, "1323");
        EXPECT_TRUE(number->isEnabled());
        EXPECT_EQ(number->value(), 3);
        EXPECT_EQ(Child<QLineEdit>(*d, "1000")->text(), "Screen 3");
        // 0 gets string 208 and 2, already used by a screen in the folder, gets 210. The dialog
        // stays open after each refusal, so one run covers both.
        for (int bad : {0, 2}) {
            number->setValue(bad);
            Child<QPushButton>(*d, "1")->click();
        }
        ASSERT_EQ(m_messages.Calls().size(), 2u);
        EXPECT_EQ(m_messages.Calls()[0].text, CLanguageLibrary::LoadString(208));
        EXPECT_EQ(m_messages.Calls()[1].text, CLanguageLibrary::LoadString(210));
        number->setValue(-1); // the first free number
        Child<QPushButton>(*d, "1")->click();
    });
    ASSERT_TRUE(CDlgPic::EditScreenNode(node, true, nullptr));
    EXPECT_EQ(node.m_pic->m_number, 3);
    EXPECT_EQ(node.m_name, "Screen 3");
}

TEST_F(ScreenEntryDialogsTest, AlarmWindowEntryRefusesEmptyNamesAndOversizedWindows)
{
    // This dialog is never executed; accept() is called directly, so each refusal returns here and
    // its message adds up in the recorder.
    CDlgWarn dialog;
    dialog.m_width = 100;
    dialog.m_height = 100;
    dialog.InitDialog();
    EXPECT_EQ(Child<QLineEdit>(dialog, "1000")->text(), CLanguageLibrary::LoadString(57696));
    Child<QLineEdit>(dialog, "1000")->setText("");
    dialog.accept();
    Child<QLineEdit>(dialog, "1000")->setText("Boiler");
    Child<QSpinBox>(dialog, "1233")->setValue(801);
    dialog.accept();
    // 800 equals the panel width and passes, leaving the height, 481 against 480, as the only
    // reason for the third refusal.
    Child<QSpinBox>(dialog, "1233")->setValue(800);
    Child<QSpinBox>(dialog, "1234")->setValue(481);
    dialog.accept();
    ASSERT_EQ(m_messages.Calls().size(), 3u);
    EXPECT_EQ(m_messages.Calls()[0].text, CLanguageLibrary::LoadString(57692));
    EXPECT_EQ(m_messages.Calls()[1].text, CLanguageLibrary::LoadString(57694));
    EXPECT_EQ(m_messages.Calls()[2].text, CLanguageLibrary::LoadString(57695));
    EXPECT_EQ(m_messages.Calls()[2].caption, CLanguageLibrary::LoadString(57693));
    Child<QSpinBox>(dialog, "1234")->setValue(480);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_name, "Boiler");
    EXPECT_EQ(dialog.m_width, 800);
}

} // namespace
