#pragma once

#include "compile/DataBaseEntry.h"
#include "model/DataBaseTable.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CDownNode;

// The database definitions that the database actions register while their
// download records are written. Each action keeps only the 32-bit identifier
// (entry index << 16) + operation index; the table goes into the image once,
// as a tree of download nodes. One instance belongs to each compile.
class CDataBaseTable final : public IDataBaseTable
{
public:
    CDataBaseTable() = default;
    ~CDataBaseTable() override;

    uint32_t AddOperation(const std::string& name1, const std::string& name2, const std::string& name3,
                          const std::string& name4, const std::string& operationName, int first, int second,
                          const std::vector<DataBaseField>& fields) override;

    std::unique_ptr<CDownNode> CreateDownNode() const;
    void RemoveAll();

    size_t GetEntryCount() const { return m_Entries.size(); }
    const CDataBaseEntry& GetEntry(size_t i) const { return *m_Entries[i]; }

private:
    std::vector<std::unique_ptr<CDataBaseEntry>> m_Entries;
};
