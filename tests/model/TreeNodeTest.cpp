/*
 * Checks the tree of folders and screens: its byte record, the walks over its nodes and the export
 * of screens to files. Leaf builds a node with a screen, and EmptyBody gives the bytes that screen
 * should produce, so the two must be changed together. Records are compared with bytes put
 * together by hand before they are read back, so matching mistakes in writing and reading cannot
 * hide each other.
 */
#include "model/TreeNode.h"

#include "model/Pic.h"
#include "model/ScreenTestSupport.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace screentest;
using testunits::ByteBuilder;

namespace {

class TreeNodeTest : public ScreenTest
{
};

// An empty screen body of the given number, 320 x 240, display 1, white.
std::vector<uint8_t> EmptyBody(int number)
{
    ByteBuilder b;
    b.i32(number).i32(320).i32(240).u8(1).u32(0xFFFFFF).u16(0);
    return b.b;
}

// A null name leaves m_name without a value, which the record keeps apart from an empty text. Size
// and background repeat the numbers in EmptyBody.
std::unique_ptr<CTreeNode> Leaf(const char* name, int number)
{
    auto leaf = std::make_unique<CTreeNode>();
    if (name)
        leaf->m_name = name;
    auto pic = std::make_unique<CPic>();
    pic->m_number = number;
    pic->m_width = 320;
    pic->m_height = 240;
    pic->m_background = 0xFFFFFF;
    leaf->SetScreen(std::move(pic));
    return leaf;
}

// A failed write is reported but does not stop the test; the bytes written so far are still
// returned.
std::vector<uint8_t> Write(const CTreeNode& node)
{
    CByteWriter w;
    std::string error;
    EXPECT_TRUE(node.WriteToBuffer(w, &error)) << error;
    return w.Take();
}

} // namespace

TEST_F(TreeNodeTest, LeafRecordByteForByte)
{
    auto leaf = Leaf("Main", 3);
    ByteBuilder expected;
    // The name is stored with its size including the zero byte (4 + 1 = 5), the absent second text
    // as size 0, and the 1 marks a leaf. With the 19 bytes of the body this makes 2 + 5 + 2 + 1 +
    // 19 = 29.
    expected.u16(5).text("Main").u8(0).u16(0).u8(1).raw(EmptyBody(3));
    EXPECT_EQ(Write(*leaf), expected.b);
    EXPECT_EQ(leaf->GetSaveSize(), int(expected.b.size()));
    EXPECT_EQ(CTreeNode::GetTextSize(std::string("Main")), 5);
    EXPECT_EQ(CTreeNode::GetTextSize(std::nullopt), 0);
    EXPECT_EQ(CTreeNode::GetTextSize(std::string()), 1);
}

TEST_F(TreeNodeTest, FolderRecordByteForByteAndRoundTrip)
{
    CTreeNode folder;
    folder.m_name = "F";
    // Present but empty: stored as size 1 and a lone zero byte, unlike an absent text with size 0.
    folder.m_text2 = "";
    folder.AddChild(Leaf("A", 1));
    folder.AddChild(Leaf(nullptr, 2));
    ByteBuilder expected;
    // After both texts come the 0 that marks a folder and the number of children, 2; the records
    // of the children follow directly.
    expected.u16(2).text("F").u8(0).u16(1).u8(0).u8(0).u16(2);
    expected.u16(2).text("A").u8(0).u16(0).u8(1).raw(EmptyBody(1));
    expected.u16(0).u16(0).u8(1).raw(EmptyBody(2));
    EXPECT_EQ(Write(folder), expected.b);
    EXPECT_EQ(folder.GetSaveSize(), int(expected.b.size()));

    CTreeNode read;
    CByteReader r(expected.b);
    ASSERT_TRUE(read.ReadFromBuffer(r, 50)) << r.Error();
    EXPECT_TRUE(r.AtEnd());
    EXPECT_FALSE(read.IsLeaf());
    EXPECT_EQ(read.m_name, std::optional<std::string>("F"));
    EXPECT_EQ(read.m_text2, std::optional<std::string>(""));
    ASSERT_EQ(read.m_children.size(), 2u);
    EXPECT_EQ(read.m_children[0]->m_name, std::optional<std::string>("A"));
    EXPECT_FALSE(read.m_children[1]->m_name.has_value());
    EXPECT_EQ(read.m_children[1]->m_pic->m_number, 2);
    // Reading must also set the link from the screen back to the node that holds it.
    EXPECT_EQ(read.m_children[1]->m_pic->OwnerNode(), read.m_children[1].get());
    EXPECT_EQ(Write(read), expected.b);
}

TEST_F(TreeNodeTest, TextsEndAtTheirZeroByteWithinTheStoredSize)
{
    ByteBuilder b;
    // The first text has 4 stored bytes but ends at its zero byte, so the z is skipped and the
    // next field still starts in the right place.
    b.u16(4).text("Ab").u8(0).u8('z').u16(2).text("xy").u8(1).raw(EmptyBody(9));
    CTreeNode node;
    CByteReader r(b.b);
    ASSERT_TRUE(node.ReadFromBuffer(r, 50));
    EXPECT_EQ(node.m_name, std::optional<std::string>("Ab"));
    EXPECT_EQ(node.m_text2, std::optional<std::string>("xy")) << "no zero byte: the stored bytes";
}

TEST_F(TreeNodeTest, TruncatedOrDamagedRecordsLeaveTheNodeUnchanged)
{
    CTreeNode folder;
    folder.m_name = "F";
    folder.AddChild(Leaf("A", 1));
    folder.AddChild(Leaf("B", 2));
    const std::vector<uint8_t> bytes = Write(folder);
    // Tries each proper prefix, from no bytes at all to one byte short. The old name shows that a
    // failed read assigns nothing halfway.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        SCOPED_TRACE(cut);
        std::vector<uint8_t> part(bytes.begin(), bytes.begin() + long(cut));
        CTreeNode node;
        node.m_name = "Old";
        CByteReader r(part);
        EXPECT_FALSE(node.ReadFromBuffer(r, 50));
        EXPECT_EQ(node.m_name, std::optional<std::string>("Old"));
        EXPECT_TRUE(node.m_children.empty());
        EXPECT_FALSE(node.m_pic);
    }

    // Folders nested without end.
    ByteBuilder deep;
    // Each 7-byte step is a folder with one child. The bytes run out in the end as well, so the
    // error text is checked to show that the depth stopped the read.
    for (int i = 0; i < 1000; ++i)
        deep.u16(0).u16(0).u8(0).u16(1);
    CTreeNode node;
    CByteReader r(deep.b);
    EXPECT_FALSE(node.ReadFromBuffer(r, 50));
    EXPECT_NE(r.Error().find("nested"), std::string::npos) << r.Error();
}

TEST_F(TreeNodeTest, Walks)
{
    CTreeNode root;
    // The folder puts one screen 5 a level deeper but earlier in the walk than the other, which
    // tells depth first from level by level.
    auto sub = std::make_unique<CTreeNode>();
    sub->AddChild(Leaf("first 5", 5));
    root.AddChild(Leaf("one", 1));
    root.AddChild(std::move(sub));
    root.AddChild(Leaf("second 5", 5));
    CPic* first5 = root.m_children[1]->m_children[0]->m_pic.get();

    EXPECT_EQ(root.FindScreen(5), first5) << "depth first, children in order";
    EXPECT_EQ(root.FindScreen(7), nullptr);
    // The second argument is a number to disregard: 5 is in the tree twice, yet asking for 5 while
    // disregarding 5 gives false.
    EXPECT_FALSE(root.IsScreenNumberUsed(5, 5));
    EXPECT_TRUE(root.IsScreenNumberUsed(5, 7));
    EXPECT_FALSE(root.IsScreenNumberUsed(6, -1));
    EXPECT_TRUE(root.HasScreenNumber(1));
    std::vector<uint32_t> numbers;
    EXPECT_TRUE(root.CollectNumbers(numbers));
    // Duplicate numbers are kept, in the order of the walk.
    EXPECT_EQ(numbers, (std::vector<uint32_t>{1, 5, 5}));
    std::vector<CPic*> screens;
    root.CollectScreens(screens);
    ASSERT_EQ(screens.size(), 3u);
    EXPECT_EQ(screens[1], first5);
    EXPECT_TRUE(root.HasChild(root.m_children[0].get()));
    // Looks at direct children and not at deeper nodes.
    EXPECT_FALSE(root.HasChild(root.m_children[1]->m_children[0].get()));
    EXPECT_EQ(root.VisitFolders(3), 1);
    std::vector<uint32_t> none;
    EXPECT_FALSE(root.ReferencesScreen(&none));
    EXPECT_FALSE(root.ReferencesScreen(nullptr));

    root.Scale(0.5, 0.5, 0);
    for (CPic* pic : screens)
        EXPECT_EQ(pic->m_width, 160);

    auto log = std::make_unique<CallLog>();
    log->m_name = "u";
    // Just one screen gets a logging unit, so each walk should leave exactly one entry.
    first5->AddUnit(std::move(log));
    root.DeviceRemoved(2, 3);
    root.FixDeviceAddress(3);
    EXPECT_EQ(CallLog::Calls(), (std::vector<std::string>{"u DeviceRemoved 2 3", "u FixDeviceAddress 3"}));
}

TEST_F(TreeNodeTest, SaveScreensAsTemplatesWritesOneFilePerScreen)
{
    QTemporaryDir dir;
    CTreeNode root;
    root.AddChild(Leaf("a", 4));
    root.AddChild(Leaf("b", 9));
    // File names are made of the prefix, the screen number and the ending, so Win and 4 give
    // Win4.stp; the node names a and b play no part.
    EXPECT_TRUE(root.SaveScreensAsTemplates(dir.path().toStdString(), "Win", 2, 50));
    EXPECT_TRUE(QFile::exists(dir.filePath("Win4.stp")));
    EXPECT_TRUE(QFile::exists(dir.filePath("Win9.stp")));
}
