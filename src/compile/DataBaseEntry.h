#pragma once

#include "compile/DataBaseOperation.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CDownNode;

// A database described by four names, with the operations registered on it.
// Identified by names 1 and 2 together.
class CDataBaseEntry
{
public:
    CDataBaseEntry() = default;
    virtual ~CDataBaseEntry();

    void SetNames(std::string name1, std::string name2, std::string name3, std::string name4);
    const std::string& GetName1() const { return m_Names[0]; }
    const std::string& GetName2() const { return m_Names[1]; }
    const std::string& GetName(int i) const { return m_Names[i]; }

    // The index of the operation of that name; a new operation takes the
    // parameters and fields, a known one keeps its own.
    uint16_t AddOperation(const std::string& name, int first, int second, const std::vector<DataBaseField>& fields);
    size_t GetOperationCount() const { return m_Operations.size(); }
    const CDataBaseOperation& GetOperation(size_t i) const { return *m_Operations[i]; }

    // The 130-byte entry record with the table of its operations as only child.
    std::unique_ptr<CDownNode> CreateDownNode() const;

private:
    std::string m_Names[4];
    std::vector<std::unique_ptr<CDataBaseOperation>> m_Operations;
};
