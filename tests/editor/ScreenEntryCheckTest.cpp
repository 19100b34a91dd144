/*
 * Checks which screen numbers and alarm window entries are accepted. Each table row pairs an input
 * with the expected message text id, where 0 means accepted, and a refusal also carries a caption
 * id. The number check reads a folder tree in the project state, while the alarm check works on
 * plain arguments.
 */
#include "editor/ScreenEntryCheck.h"
#include "model/Pic.h"
#include "model/ProjectNodes.h"
#include "model/TreeNode.h"
#include "support/ProgramState.h"

#include <gtest/gtest.h>

namespace {

using F = CScreenEntryCheck::Field;

class ScreenEntryCheckTest : public CProgramStateTest
{
};

TEST_F(ScreenEntryCheckTest, ScreenNumbers)
{
    ProjectNodes().ScreenFolder = std::make_unique<CTreeNode>();
    for (int n : {1, 2, 5}) {
        auto leaf = std::make_unique<CTreeNode>();
        auto pic = std::make_unique<CPic>();
        pic->m_number = n;
        leaf->SetScreen(std::move(pic));
        ProjectNodes().ScreenFolder->AddChild(std::move(leaf));
    }
    // With 1, 2 and 5 in the folder, -1 resolves to 3, the first gap.
    EXPECT_EQ(CScreenEntryCheck::ResolveScreenNumber(-1), 3);
    EXPECT_EQ(CScreenEntryCheck::ResolveScreenNumber(7), 7);
    const struct
    {
        int number, own;
        // Numbers below 1 give 208 and used ones 210, unless the number equals own: 2 passes with
        // own 2.
        unsigned text;
    } cases[] = {{3, -1, 0}, {0, -1, 208}, {-4, -1, 208}, {2, -1, 210}, {2, 2, 0}, {5, 2, 210}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.number << " own " << c.own);
        const auto p = CScreenEntryCheck::CheckScreenNumber(c.number, c.own, ProjectNodes().ScreenFolder.get());
        EXPECT_EQ(p.text, c.text);
        EXPECT_EQ(p.caption, c.text ? 209u : 0u);
    }
}

TEST_F(ScreenEntryCheckTest, AlarmWindowEntries)
{
    const struct
    {
        const char* name;
        int width, height;
        unsigned text;
        // The limits 800 and 480 are inclusive, and a missing name is reported before an oversize.
        F field;
    } cases[] = {{"Alarm", 800, 480, 0, F::None},      {"", 100, 100, 57692, F::Name},
                 {"Alarm", 801, 100, 57694, F::Width}, {"Alarm", 100, 481, 57695, F::Height},
                 {"", 900, 900, 57692, F::Name}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto p = CScreenEntryCheck::CheckAlarmWindow(c.name, c.width, c.height, 800, 480);
        EXPECT_EQ(p.text, c.text);
        EXPECT_EQ(p.field, c.field);
        EXPECT_EQ(p.caption, c.text ? 57693u : 0u);
    }
}

} // namespace
