/*
 * Drives the variable replace dialog through its widgets and checks what happens to the variables
 * on a project screen. The fixture puts one screen with registers 100, 101 and 102 into the global
 * project tree and sends settings to an option file in a temporary directory. A callback given to
 * the sheet recorder plays the user's part on the property page by editing the request's subject.
 * The tests then click buttons found by object name and read the screen's addresses back.
 */
#include "model/DeviceConfig.h"
#include "editor/ui/DlgReplaceVar.h"
#include "inhouse/LanguageLibrary.h"
#include "model/Pic.h"
#include "model/ProjectNodes.h"
#include "model/TreeNode.h"
#include "platform/IniStore.h"
#include "platform/MessageRecorder.h"
#include "platform/PlatformState.h"
#include "platform/PropertySheetRecorder.h"
#include "support/ChildWidget.h"
#include "support/CurrentEnglish.h"
#include "support/ProgramState.h"
#include "units/data/UnitVarRead.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>

namespace {

class DlgReplaceVarTest : public CProgramStateTest
{
protected:
    void SetUp() override
    {
        // A fatal failure here makes gtest skip the test body, which compares texts from the
        // language library.
        ASSERT_TRUE(m_english.Loaded()) << m_english.Error();
        m_messages.Install();
        m_sheets.Install();
        m_file = (m_dir.path() + "/Option.dat").toStdString();
        ProjectNodes().ScreenFolder = std::make_unique<CTreeNode>();
        auto node = std::make_unique<CTreeNode>();
        node->SetScreen(std::make_unique<CPic>());
        m_screen = ProjectNodes().ScreenFolder->AddChild(std::move(node))->m_pic.get();
        for (uint32_t reg : {100u, 101u, 102u}) {
            auto v = std::make_unique<CUnitVarRead>();
            v->m_addr.UnitType = VAR_KIND_REG;
            v->m_addr.SegValue[0] = reg;
            m_screen->AddUnit(std::move(v));
        }
    }
    // The unchecked downcast holds because SetUp adds nothing but CUnitVarRead units; a unit of
    // another type on this screen would break it.
    std::vector<uint32_t> Regs() const
    {
        std::vector<uint32_t> out;
        for (const auto& u : m_screen->m_units)
            out.push_back(static_cast<const CUnitVar*>(u.get())->m_addr.SegValue[0]);
        return out;
    }

    QTemporaryDir m_dir;
    std::string m_file;
    // Not owned: the picture belongs to the node that SetUp adds below ScreenFolder, so it is
    // valid while that folder keeps the node.
    CPic* m_screen = nullptr;
    CMessageRecorder m_messages;
    CPropertySheetRecorder m_sheets;
    CCurrentEnglish m_english;
};

TEST_F(DlgReplaceVarTest, AddressesFromThePageThenReplaceInAllScreens)
{
    // The settings are written before the dialog is built, so that it opens with them: count 3 in
    // box 9024 and scope 1 as radio button 1003.
    CIniStore::WriteString(m_file, "software", "ReplaceObjNum", "3");
    CIniStore::WriteString(m_file, "software", "ReplaceObjScreen", "1");
    // One address for each sheet to come, taken from the front: the first click gets 100 as
    // source, the second 200 as target. A further sheet would need a further entry.
    std::vector<uint32_t> typed = {100, 200};
    m_sheets.SetUser([&typed](const SPropertySheetRequest& request) {
        // The page leaves the address as the panel's fresh register would be.
        CUnitVarRead fresh;
        fresh.m_addr.UnitType = VAR_KIND_REG;
        fresh.m_addr.SegValue[0] = typed.front();
        static_cast<CUnitVar*>(request.subject)->CopyFrom(&fresh);
        typed.erase(typed.begin());
        return true;
    });

    CDlgReplaceVar dialog({}, nullptr, m_file);
    dialog.InitDialog();
    EXPECT_EQ(Child<QSpinBox>(dialog, "9024")->value(), 3);
    EXPECT_TRUE(Child<QRadioButton>(dialog, "1003")->isChecked());
    auto* kind = Child<QComboBox>(dialog, "9013");
    ASSERT_EQ(kind->count(), 3);
    EXPECT_EQ(kind->itemText(1), CLanguageLibrary::LoadString(364));

    Child<QPushButton>(dialog, "1000")->click();
    Child<QPushButton>(dialog, "1001")->click();
    ASSERT_EQ(m_sheets.Requests().size(), 2u);
    EXPECT_EQ(m_sheets.Requests()[0].caption, CLanguageLibrary::LoadString(245));
    EXPECT_EQ(m_sheets.Requests()[0].pages, (std::vector<std::string>{"CPageObjectCommon"}));
    // The index is compared with the kind constant itself, so the entry for registers must stand
    // at that constant's position.
    EXPECT_EQ(kind->currentIndex(), VAR_KIND_REG);

    auto* replace = Child<QPushButton>(dialog, "9465");
    replace->click();
    // Three addresses from 100 on are replaced, each keeping its distance from the source: 101 is
    // one past 100 and becomes 201.
    EXPECT_EQ(Regs(), (std::vector<uint32_t>{200, 201, 202}));
    EXPECT_FALSE(replace->isEnabled());
    Child<QSpinBox>(dialog, "9024")->setValue(2);
    EXPECT_TRUE(replace->isEnabled());
    // The box shows 2 by now but the file still holds 3, so changing the count does not store it
    // by itself.
    EXPECT_EQ(CIniStore::ReadInt(m_file, "software", "ReplaceObjNum", 0), 3);
}

TEST_F(DlgReplaceVarTest, OpenScreenScopeWithoutAnEditorTellsTheUser)
{
    m_sheets.SetUser([](const SPropertySheetRequest& request) {
        auto* var = static_cast<CUnitVar*>(request.subject);
        var->m_addr.UnitType = VAR_KIND_REG;
        // A subject at 100 becomes 300 and any other becomes 100. The two clicks therefore give
        // 100 and then 300, provided the target's subject arrives holding the source address.
        var->m_addr.SegValue[0] = var->m_addr.SegValue[0] == 100 ? 300 : 100;
        return true;
    });
    CDlgReplaceVar dialog({}, nullptr, m_file);
    dialog.InitDialog();
    Child<QPushButton>(dialog, "1000")->click(); // source 100
    Child<QPushButton>(dialog, "1001")->click(); // target 300
    Child<QRadioButton>(dialog, "1002")->click();
    Child<QPushButton>(dialog, "9465")->click();
    ASSERT_EQ(m_messages.Calls().size(), 1u);
    EXPECT_EQ(m_messages.Calls()[0].text, CLanguageLibrary::LoadString(57994));
    // The replace ended in the message alone; no register moved.
    EXPECT_EQ(Regs(), (std::vector<uint32_t>{100, 101, 102}));

    // Choosing a source of another kind leaves no target.
    m_sheets.SetUser([](const SPropertySheetRequest& request) {
        // The earlier target was a register, so a bit as source no longer fits it.
        static_cast<CUnitVar*>(request.subject)->m_addr.UnitType = VAR_KIND_BIT;
        return true;
    });
    Child<QPushButton>(dialog, "1000")->click();
    EXPECT_EQ(dialog.Model().Target(), nullptr);
    EXPECT_EQ(Child<QPushButton>(dialog, "1001")->text(), QString::fromUtf8("\u3002\u3002\u3002"));
}

} // namespace
