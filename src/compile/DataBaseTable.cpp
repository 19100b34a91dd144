/*
 * Files each registered operation under an entry found by its first two names and turns the
 * entries into one download table. The identifiers hold positions, so entries keep their order of
 * arrival until the table is emptied.
 */
#include "compile/DataBaseTable.h"

#include "compile/DownNode.h"

CDataBaseTable::~CDataBaseTable() = default;

uint32_t CDataBaseTable::AddOperation(const std::string& name1, const std::string& name2, const std::string& name3,
                                      const std::string& name4, const std::string& operationName, int first,
                                      int second, const std::vector<DataBaseField>& fields)
{
    size_t index = 0;
    while (index < m_Entries.size() &&
           !(m_Entries[index]->GetName1() == name1 && m_Entries[index]->GetName2() == name2))
        ++index;
    // The third and fourth names count only here: a later call that matches the first two leaves
    // them as they are.
    if (index == m_Entries.size()) {
        auto entry = std::make_unique<CDataBaseEntry>();
        entry->SetNames(name1, name2, name3, name4);
        m_Entries.push_back(std::move(entry));
    }
    const uint16_t op = m_Entries[index]->AddOperation(operationName, first, second, fields);
    // Entry 2 with operation 3 gives 0x00020003.
    return (uint32_t(index) << 16) + op;
}

std::unique_ptr<CDownNode> CDataBaseTable::CreateDownNode() const
{
    auto root = std::make_unique<CDownNode>(DownNodeTable);
    for (const auto& entry : m_Entries)
        root->AddChild(entry->CreateDownNode());
    return root;
}

void CDataBaseTable::RemoveAll() { m_Entries.clear(); }
