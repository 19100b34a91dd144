/*
 * Collects a database's names and operations and turns them into a tree of download nodes. An
 * operation's index is its place in the vector and also its place in the table, and since
 * operations are only appended, an index once returned stays good.
 */
#include "compile/DataBaseEntry.h"

#include "compile/DownNode.h"
#include "platform/ByteWriter.h"

#include <algorithm>

CDataBaseEntry::~CDataBaseEntry() = default;

void CDataBaseEntry::SetNames(std::string name1, std::string name2, std::string name3, std::string name4)
{
    m_Names[0] = std::move(name1);
    m_Names[1] = std::move(name2);
    m_Names[2] = std::move(name3);
    m_Names[3] = std::move(name4);
}

uint16_t CDataBaseEntry::AddOperation(const std::string& name, int first, int second,
                                      const std::vector<DataBaseField>& fields)
{
    // Only the name is compared: adding a known name with other fields returns the old index and
    // drops the new fields.
    for (size_t i = 0; i < m_Operations.size(); ++i)
        if (m_Operations[i]->GetName() == name)
            return uint16_t(i);
    m_Operations.push_back(std::make_unique<CDataBaseOperation>(name, first, second, fields));
    return uint16_t(m_Operations.size() - 1);
}

std::unique_ptr<CDownNode> CDataBaseEntry::CreateDownNode() const
{
    CByteWriter record;
    record.U16(uint16_t(m_Operations.size()));
    for (const std::string& name : m_Names) {
        // Each name takes 32 bytes, cut or filled up, so the record is 2 + 4 * 32 = 130 bytes. A
        // name of 5 bytes gets 27 of fill.
        const size_t n = std::min<size_t>(name.size(), 32);
        record.Bytes(name.data(), n);
        record.Fill(32 - n);
    }
    auto node = std::make_unique<CDownNode>(DownNodeRecord, record.Take());
    CDownNode* table = node->AddChild(std::make_unique<CDownNode>(DownNodeTable));
    for (const auto& op : m_Operations)
        table->AddChild(op->CreateDownNode());
    return node;
}
