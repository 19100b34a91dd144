/*
 * Checks that a table of database operations merges equal entries, hands out identifiers and turns
 * into the byte layout of a download. AddOperation fills the table, CreateDownNode builds a tree
 * of CDownNode from it, and CalcSize followed by Write turns the tree into bytes. The expected
 * bytes are put together by hand with Field32 and Append.
 */
#include "compile/DataBaseTable.h"

#include "compile/DownNode.h"
#include "platform/ByteWriter.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<uint8_t>;

// resize does both jobs of a fixed name field: it pads a short name with zeros and cuts a long
// one, so a name of 32 characters or more ends up without a NUL.
Bytes Field32(const std::string& s)
{
    Bytes b(s.begin(), s.end());
    b.resize(32, 0);
    return b;
}

void Append(Bytes& to, const Bytes& from) { to.insert(to.end(), from.begin(), from.end()); }

TEST(DataBaseTable, IdentifiersCountEntriesAndOperations)
{
    CDataBaseTable table;
    // The high 16 bits are the entry's index and the low 16 bits the operation's index within it:
    // 0x20001 below is operation 1 of entry 2.
    EXPECT_EQ(table.AddOperation("a", "1", "x", "y", "read", 1, 2, {}), 0u);
    EXPECT_EQ(table.AddOperation("b", "1", "", "", "read", 0, 0, {}), 0x10000u);
    EXPECT_EQ(table.AddOperation("c", "1", "", "", "read", 0, 0, {}), 0x20000u);
    EXPECT_EQ(table.AddOperation("c", "1", "", "", "write", 0, 0, {}), 0x20001u);
    // Names 1 and 2 identify an entry: same name 1 with another name 2 is new.
    EXPECT_EQ(table.AddOperation("a", "2", "", "", "read", 0, 0, {}), 0x30000u);
    EXPECT_EQ(table.GetEntryCount(), 4u);
}

TEST(DataBaseTable, SharedEntryKeepsFirstNamesAndFirstOperation)
{
    CDataBaseTable table;
    const uint32_t first = table.AddOperation("db", "t", "three", "four", "op", 5, 6, {{"f", 1}});
    // Names 1 and 2 and the operation name match, so this call adds nothing: its other names,
    // parameters and fields are dropped and it returns the first identifier.
    const uint32_t again = table.AddOperation("db", "t", "other3", "other4", "op", 7, 8, {{"g", 2}, {"h", 3}});
    EXPECT_EQ(first, again);
    ASSERT_EQ(table.GetEntryCount(), 1u);
    const CDataBaseEntry& e = table.GetEntry(0);
    EXPECT_EQ(e.GetName(2), "three");
    EXPECT_EQ(e.GetName(3), "four");
    ASSERT_EQ(e.GetOperationCount(), 1u);
    EXPECT_EQ(e.GetOperation(0).GetFirst(), 5);
    EXPECT_EQ(e.GetOperation(0).GetSecond(), 6);
    ASSERT_EQ(e.GetOperation(0).GetFields().size(), 1u);
    EXPECT_EQ(e.GetOperation(0).GetFields()[0].name, "f");
}

TEST(DataBaseTable, DownloadTreeBytes)
{
    CDataBaseTable table;
    // 0x101 does not fit a byte, so the parameter record below shows the cut: it starts with 0x01.
    table.AddOperation("D1", "T1", "N3", "N4", "ins", 0x101, 2, {{"ab", 2}});
    table.AddOperation("D1", "T1", "", "", "del", 3, 4, {});
    auto root = table.CreateDownNode();
    root->CalcSize();
    CByteWriter w;
    root->Write(w, 0, 0);
    const Bytes out = w.Take();

    // Table root: one entry of 130 bytes + address of its operation table.
    Bytes expect;
    const uint32_t opTable = 134;
    Append(expect, {2, 0});
    Append(expect, Field32("D1"));
    Append(expect, Field32("T1"));
    Append(expect, Field32("N3"));
    Append(expect, Field32("N4"));
    // A single cast byte is enough for these addresses, since they stay below 256: 134, then 134 +
    // 72 = 206 and 206 + 12 = 218.
    Append(expect, {uint8_t(opTable), 0, 0, 0});
    // Operation table: two entries of 32 + 4 bytes, then the two bodies.
    const uint32_t body0 = opTable + 72, body1 = body0 + 3 + 9;
    Append(expect, Field32("ins"));
    Append(expect, {uint8_t(body0), 0, 0, 0});
    Append(expect, Field32("del"));
    Append(expect, {uint8_t(body1), 0, 0, 0});
    // Parameter records: low bytes of both parameters, the field count, and
    // per field its u16 length with NUL, the name, the NUL and a u32 type.
    Append(expect, {0x01, 0x02, 0x01, 0x03, 0x00, 'a', 'b', 0x00, 0x02, 0x00, 0x00, 0x00});
    Append(expect, {0x03, 0x04, 0x00});
    EXPECT_EQ(out, expect);
    EXPECT_EQ(root->GetTotalSize(), expect.size());
}

TEST(DataBaseTable, LongNamesAreCutToTheirFields)
{
    const std::string name40(40, 'n');
    const std::string name32(32, 'm');
    CDataBaseEntry entry;
    entry.SetNames(name40, name32, "", "");
    // The explicit length of 5 keeps the embedded NUL in the std::string; built from the bare
    // literal it would already end at "fi".
    entry.AddOperation(name40, 0, 0, {{std::string("fi\0ld", 5), 9}});
    auto node = entry.CreateDownNode();
    ASSERT_EQ(node->m_OwnBytes.size(), 130u);
    EXPECT_EQ(Bytes(node->m_OwnBytes.begin() + 2, node->m_OwnBytes.begin() + 34), Bytes(32, 'n'));
    EXPECT_EQ(Bytes(node->m_OwnBytes.begin() + 34, node->m_OwnBytes.begin() + 66), Bytes(32, 'm'));
    EXPECT_EQ(node->m_OwnBytes[66], 0);
    const CDownNode& op = *node->m_Children[0]->m_Children[0];
    EXPECT_EQ(op.m_OwnBytes, Bytes(32, 'n'));
    // A field name ends at its first NUL, as the text it stands for.
    EXPECT_EQ(op.m_Children[0]->m_OwnBytes, (Bytes{0, 0, 1, 3, 0, 'f', 'i', 0, 9, 0, 0, 0}));
}

TEST(DataBaseTable, FieldCountNeverDisagreesWithTheFields)
{
    // The count is a single byte, so 300 fields are cut to 255 in both the count and the records:
    // 3 + 255 * 8 = 2043 bytes.
    std::vector<DataBaseField> fields(300, DataBaseField{"x", 1});
    CDataBaseOperation op("many", 0, 0, fields);
    auto node = op.CreateDownNode();
    const Bytes& params = node->m_Children[0]->m_OwnBytes;
    EXPECT_EQ(params[2], 255);
    EXPECT_EQ(params.size(), 3u + 255 * (2 + 2 + 4));
}

TEST(DataBaseTable, RemoveAllEmptiesAndRestartsIdentifiers)
{
    CDataBaseTable table;
    table.AddOperation("a", "b", "", "", "op", 0, 0, {});
    table.AddOperation("c", "d", "", "", "op", 0, 0, {});
    table.RemoveAll();
    EXPECT_EQ(table.GetEntryCount(), 0u);
    EXPECT_EQ(table.AddOperation("c", "d", "", "", "op", 0, 0, {}), 0u);
    // The table is a temporary that is gone before CalcSize runs, so the tree has to own its
    // bytes.
    auto empty = CDataBaseTable().CreateDownNode();
    empty->CalcSize();
    EXPECT_EQ(empty->GetTotalSize(), 0u);
}

} // namespace
