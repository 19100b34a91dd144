#pragma once

#include "model/DataBaseField.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CDownNode;

// A database record operation registered by a database action: a name, two
// small parameters and the typed fields. Identified within its entry by name.
class CDataBaseOperation
{
public:
    CDataBaseOperation() = default;
    CDataBaseOperation(std::string name, int first, int second, const std::vector<DataBaseField>& fields);
    virtual ~CDataBaseOperation();

    const std::string& GetName() const { return m_Name; }
    int GetFirst() const { return m_nFirst; }
    int GetSecond() const { return m_nSecond; }
    const std::vector<DataBaseField>& GetFields() const { return m_Fields; }

    void SetFields(const std::vector<DataBaseField>& fields);
    void ClearFields();

    // The 32-byte name record with its parameter record as only child.
    std::unique_ptr<CDownNode> CreateDownNode() const;

private:
    std::string m_Name;
    int m_nFirst = 0;
    int m_nSecond = 0;
    std::vector<DataBaseField> m_Fields;
};
