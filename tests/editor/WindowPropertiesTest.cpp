/*
 * Checks how a free window number is proposed, which numbers and sizes are refused, and how the
 * edited values travel between a tree node and the properties. Numbers are looked up in two
 * folders, ordinary windows up to 60000 and system windows from 60001, which the tests build in
 * memory. A check answers with a message text, a caption and the field at fault, or zeros and None
 * when the values are accepted.
 */
#include "editor/WindowProperties.h"
#include "model/Pic.h"
#include "model/TreeNode.h"

#include <gtest/gtest.h>

namespace {

// Builds one leaf per number, in the order given, and hands the folder to the caller. The pictures
// carry nothing but their number, which is what the lookups under test compare.
std::unique_ptr<CTreeNode> Folder(std::initializer_list<int> numbers)
{
    auto folder = std::make_unique<CTreeNode>();
    for (int n : numbers) {
        auto leaf = std::make_unique<CTreeNode>();
        auto pic = std::make_unique<CPic>();
        pic->m_number = n;
        leaf->SetScreen(std::move(pic));
        folder->AddChild(std::move(leaf));
    }
    return folder;
}

// The search takes the first gap at or after the start: from 1 it passes 1, 2 and 3 and returns 4,
// without regard to 5 being taken further on.
TEST(WindowPropertiesTest, FreeNumberSkipsTakenNumbersOfTheRightFolder)
{
    const auto windows = Folder({1, 2, 3, 5, 59999});
    const auto system = Folder({60001, 60002, 60004});
    const struct
    {
        int start;
        int expected;
    } cases[] = {
        {1, 4},          // past 1, 2, 3
        {4, 4},
        {5, 6},
        {59999, 60000},  // stops at 60000 at the latest
        {60001, 60003},  // system windows: past 60001 and 60002
        {60003, 60003},
        {60004, 60005},
        {-7, -7},        // nothing to skip below 1
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        EXPECT_EQ(CWindowProperties::FreeNumber(c.start, windows.get(), system.get()), c.expected);
    }
    // Without folders no number counts as taken, so the start comes back unchanged.
    EXPECT_EQ(CWindowProperties::FreeNumber(2, nullptr, nullptr), 2);
}

TEST(WindowPropertiesTest, CheckRefusesTakenOrReservedNumbersAndOversizedWindows)
{
    // Having 60000 in the ordinary folder makes its refusal below prove which folder that boundary
    // number is looked up in.
    const auto windows = Folder({1, 7, 60000});
    const auto system = Folder({60500});
    using F = CWindowProperties::Field;
    // Rows with editing 0 are new windows, whose number and size are both checked. With editing 1
    // the number is passed over, so 70000 with a width of 801 reports the width.
    const struct
    {
        int editing, number, width, height;
        unsigned text, caption;
        F field;
    } cases[] = {
        {0, 2, 800, 480, 0, 0, F::None},            // exactly the screen size
        {0, 7, 100, 80, 57707, 57693, F::Number},   // taken window number
        {0, 60500, 100, 80, 57707, 57693, F::Number}, // taken system window number
        {0, 60000, 100, 80, 57707, 57693, F::Number}, // 60000 is an ordinary window
        {0, 60501, 100, 80, 0, 0, F::None},
        {0, 61000, 100, 80, 0, 0, F::None},
        {0, 61001, 100, 80, 57706, 57693, F::Number}, // alarm and print window range
        {0, 0, 100, 80, 57706, 57693, F::Number},     // would reach the panel as a special number
        {0, -3, 100, 80, 57706, 57693, F::Number},
        {0, 2, 801, 480, 57708, 57612, F::Width},
        {0, 2, 800, 481, 57708, 57612, F::Height},
        {1, 7, 100, 80, 0, 0, F::None},              // an existing window keeps its number
        {1, 70000, 801, 80, 57708, 57612, F::Width}, // only the size is checked
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.number << " " << c.width << "x" << c.height);
        CWindowProperties p;
        p.editing = c.editing;
        p.number = c.number;
        p.width = c.width;
        p.height = c.height;
        // The last two arguments are the largest size allowed, inclusive: 800 by 480 passes, while
        // 801 or 481 is refused.
        const auto problem = p.Check(windows.get(), system.get(), 800, 480);
        EXPECT_EQ(problem.text, c.text);
        EXPECT_EQ(problem.caption, c.caption);
        EXPECT_EQ(problem.field, c.field);
    }
}

TEST(WindowPropertiesTest, NodeRoundTrip)
{
    CTreeNode node;
    node.m_name = "Alarm";
    auto pic = std::make_unique<CPic>();
    pic->m_number = 12;
    pic->m_width = 300;
    pic->m_height = 200;
    pic->m_display = 0;
    pic->m_background = 0x00FF00;
    // The node takes the picture over and the local pointer is empty from here on, so later checks
    // go through the node.
    node.SetScreen(std::move(pic));

    CWindowProperties p = CWindowProperties::FromNode(node, true);
    EXPECT_EQ(p.editing, 1);
    EXPECT_EQ(p.number, 12);
    EXPECT_EQ(p.width, 300);
    EXPECT_EQ(p.height, 200);
    EXPECT_EQ(p.display, 0);
    EXPECT_EQ(p.background, 0x00FF00u);
    EXPECT_EQ(p.name, "Alarm");
    EXPECT_EQ(p.text2, "");

    // Every value differs from the one the node holds, so a field that was not written back would
    // fail its check below.
    p.number = 13;
    p.width = 310;
    p.height = 210;
    p.display = 1;
    p.background = 0x0000FF;
    p.name = "Pump";
    p.text2 = "second";
    p.ApplyToNode(node);
    EXPECT_EQ(node.m_pic->m_number, 13);
    EXPECT_EQ(node.m_pic->m_width, 310);
    EXPECT_EQ(node.m_pic->m_height, 210);
    EXPECT_EQ(node.m_pic->m_display, 1);
    EXPECT_EQ(node.m_pic->m_background, 0x0000FFu);
    EXPECT_EQ(node.m_name, "Pump");
    EXPECT_EQ(node.m_text2, "second");
}

} // namespace
