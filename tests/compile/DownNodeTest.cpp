/*
 * Checks how a tree of records and tables is sized and written as bytes with absolute addresses. A
 * record writes its own bytes and then a 16-bit count and a 32-bit address for each child; a table
 * writes its entries side by side, own bytes plus the address of the entry's body. CalcSize has to
 * run before Write, because the address of a block depends on the sizes of the blocks before it,
 * and WriteTree keeps that order for the tests.
 */
#include "compile/DownNode.h"

#include "platform/ByteWriter.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Bytes = std::vector<uint8_t>;

std::unique_ptr<CDownNode> Record(Bytes own) { return std::make_unique<CDownNode>(DownNodeRecord, std::move(own)); }
std::unique_ptr<CDownNode> Table() { return std::make_unique<CDownNode>(DownNodeTable); }

// root (record, own AA BB)
//   table: entry 01 00 -> record 11 12 13
//          entry 02 00 -> record 21 -> record 31 32
//   empty table
//   record C2
std::unique_ptr<CDownNode> SmallTree()
{
    auto root = Record({0xAA, 0xBB});
    CDownNode* table = root->AddChild(Table());
    CDownNode* e0 = table->AddChild(Record({0x01, 0x00}));
    e0->AddChild(Record({0x11, 0x12, 0x13}));
    CDownNode* e1 = table->AddChild(Record({0x02, 0x00}));
    CDownNode* body1 = e1->AddChild(Record({0x21}));
    body1->AddChild(Record({0x31, 0x32}));
    root->AddChild(Table());
    root->AddChild(Record({0xC2}));
    return root;
}

Bytes WriteTree(CDownNode& root, size_t offset, uint32_t base)
{
    root.CalcSize();
    CByteWriter w;
    // The filler stands for output already written, so the tree starts at `offset` and its
    // addresses count from base + offset.
    w.Fill(offset, 0x55);
    root.Write(w, offset, base);
    return w.Take();
}

TEST(DownNode, SmallTreeSizesAndAddresses)
{
    auto root = SmallTree();
    const Bytes out = WriteTree(*root, 0, 0x1000);
    // 2 own bytes + 3 children * 6 = 20; the total adds the table's 24 bytes, nothing for the
    // empty table and 1 for C2.
    EXPECT_EQ(root->GetHeaderSize(), 20u);
    EXPECT_EQ(root->GetTotalSize(), 45u);
    // Two entries of 2 + 4 bytes make 12; the bodies add 3, then 7 with the child reference, then
    // 2.
    EXPECT_EQ(root->m_Children[0]->GetHeaderSize(), 12u);
    EXPECT_EQ(root->m_Children[0]->GetTotalSize(), 24u);
    EXPECT_EQ(root->m_Children[1]->GetTotalSize(), 0u);
    const Bytes expect = {
        0xAA, 0xBB,                         // root's own bytes
        0x02, 0x00, 0x14, 0x10, 0x00, 0x00, // table: 2 entries at 0x1014
        0x00, 0x00, 0x2C, 0x10, 0x00, 0x00, // empty table: 0 entries, at the next block
        0x00, 0x00, 0x2C, 0x10, 0x00, 0x00, // record C2: no children
        0x01, 0x00, 0x20, 0x10, 0x00, 0x00, // entry 0 -> body at 0x1020
        0x02, 0x00, 0x23, 0x10, 0x00, 0x00, // entry 1 -> body at 0x1023
        0x11, 0x12, 0x13,                   // body 0
        0x21, 0x00, 0x00, 0x2A, 0x10, 0x00, 0x00, // body 1 with its child at 0x102A
        0x31, 0x32,                         // body 1's child
        0xC2,
    };
    EXPECT_EQ(out, expect);
}

TEST(DownNode, OffsetAndBaseMoveOnlyTheAddresses)
{
    auto root = SmallTree();
    const Bytes a = WriteTree(*root, 0, 0x1000);
    const Bytes b = WriteTree(*root, 7, 0x80000000);
    ASSERT_EQ(b.size(), a.size() + 7);
    // Where the six addresses start: 4, 10 and 16 in the root, 22 and 28 in the table's entries,
    // 38 in body 1, which itself starts at 35.
    const std::vector<size_t> addressAt = {4, 10, 16, 22, 28, 38};
    for (size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(i);
        const bool address = std::find_if(addressAt.begin(), addressAt.end(),
                                          [&](size_t at) { return i >= at && i < at + 4; }) != addressAt.end();
        if (!address) {
            EXPECT_EQ(a[i], b[i + 7]);
        }
    }
    for (size_t at : addressAt) {
        // The top byte is cast before the shift: 0x80 promoted to int and shifted by 24 would
        // reach the sign bit.
        const uint32_t va = a[at] | a[at + 1] << 8 | a[at + 2] << 16 | uint32_t(a[at + 3]) << 24;
        const uint32_t vb = b[at + 7] | b[at + 8] << 8 | b[at + 9] << 16 | uint32_t(b[at + 10]) << 24;
        EXPECT_EQ(vb - 0x80000000u - 7u, va - 0x1000u) << at;
    }
}

TEST(DownNode, EdgeShapes)
{
    {
        SCOPED_TRACE("record without children writes only its own bytes");
        auto node = Record({1, 2, 3});
        EXPECT_EQ(WriteTree(*node, 0, 9), (Bytes{1, 2, 3}));
        EXPECT_EQ(node->GetHeaderSize(), 3u);
        EXPECT_EQ(node->GetTotalSize(), 3u);
    }
    {
        SCOPED_TRACE("table without entries occupies nothing, its own bytes are ignored");
        auto node = std::make_unique<CDownNode>(DownNodeTable, Bytes{9, 9});
        EXPECT_TRUE(WriteTree(*node, 0, 0).empty());
        EXPECT_EQ(node->GetTotalSize(), 0u);
    }
    {
        SCOPED_TRACE("entries without own bytes write only addresses");
        auto node = Table();
        node->AddChild(Record({}))->AddChild(Record({0xA1}));
        node->AddChild(Record({}))->AddChild(Record({0xB1, 0xB2}));
        // Two bare addresses take 8 bytes, so the bodies lie at 0x108 and, one byte on, 0x109.
        EXPECT_EQ(WriteTree(*node, 0, 0x100), (Bytes{0x08, 0x01, 0, 0, 0x09, 0x01, 0, 0, 0xA1, 0xB1, 0xB2}));
    }
    {
        SCOPED_TRACE("an entry of another length is cut or padded to the first one's");
        auto node = Table();
        node->AddChild(Record({1, 1}))->AddChild(Record({0xA1}));
        node->AddChild(Record({2, 2, 2}))->AddChild(Record({0xB1}));
        node->AddChild(Record({3}))->AddChild(Record({0xC1}));
        // The first entry sets the stride to 2 + 4 bytes: {2, 2, 2} loses a byte, {3} gains a
        // zero, and the bodies start at 3 * 6 = 18.
        EXPECT_EQ(WriteTree(*node, 0, 0),
                  (Bytes{1, 1, 18, 0, 0, 0, 2, 2, 19, 0, 0, 0, 3, 0, 20, 0, 0, 0, 0xA1, 0xB1, 0xC1}));
    }
    {
        SCOPED_TRACE("an entry without a body points at the next block");
        auto node = Table();
        node->AddChild(Record({7}));
        node->AddChild(Record({8}))->AddChild(Record({0xD1}));
        // The header takes 2 * 5 = 10 bytes; the missing body adds no length, so both entries hold
        // address 10.
        EXPECT_EQ(WriteTree(*node, 0, 0), (Bytes{7, 10, 0, 0, 0, 8, 10, 0, 0, 0, 0xD1}));
    }
}

TEST(DownNode, ChildCountIsEntriesNotBytes)
{
    auto root = Record({});
    CDownNode* table = root->AddChild(Table());
    for (int i = 0; i < 3; ++i)
        table->AddChild(Record(Bytes(5, uint8_t(i))))->AddChild(Record(Bytes(40, 0)));
    const Bytes out = WriteTree(*root, 0, 0);
    EXPECT_EQ(out[0], 3);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(table->m_pParent, root.get());
    // 6 bytes of reference in the root, three entries of 5 + 4 bytes and three bodies of 40 make
    // 153, while the count stays 3.
    EXPECT_EQ(root->GetTotalSize(), 6u + 3 * 9 + 3 * 40);
    EXPECT_EQ(out.size(), root->GetTotalSize());
}

} // namespace
