#pragma once

#include "model/DataBaseField.h"

#include <cstdint>
#include <string>
#include <vector>

// The compile's database definitions as the database actions fill them while
// their download records are written. The compiler's table (CDataBaseTable)
// implements it and puts the definitions into the image.
class IDataBaseTable
{
public:
    virtual ~IDataBaseTable() = default;

    // Registers the operation `operationName` on the entry named by `name1`
    // and `name2` (a new entry keeps all four names, a new operation the two
    // parameters and the fields; known ones keep their own) and answers
    // (entry position << 16) + operation position.
    virtual uint32_t AddOperation(const std::string& name1, const std::string& name2, const std::string& name3,
                                  const std::string& name4, const std::string& operationName, int first, int second,
                                  const std::vector<DataBaseField>& fields) = 0;
};
