#pragma once

// The template tests' look at a built template: its named parts, and the
// download records its screen's compile writes.

#include "inhouse/templates/TemplateParts.h"
#include "model/AppServices.h"
#include "model/PanelSettings.h"
#include "model/Pic.h"
#include "model/UnitCompileContext.h"
#include "support/RecordBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace templatetest {

using recordbytes::Bytes;

// The part named `name` of a template, as a T (null when there is none or
// it is another class).
template <typename T> T* Part(CUnit& root, const char* name) { return dynamic_cast<T*>(FindTemplatePart(root, name)); }

// How often `pattern` occurs in `record`.
inline int Occurrences(const Bytes& record, const Bytes& pattern)
{
    int n = 0;
    for (auto it = record.begin(); (it = std::search(it, record.end(), pattern.begin(), pattern.end())) != record.end(); ++it)
        ++n;
    return n;
}

// The download records of a unit as the compile of a screen leaves it.
inline Bytes Compiled(const CUnit& unit)
{
    std::unique_ptr<CUnit> copy = AppServices().CloneUnit(unit);
    EXPECT_NE(copy, nullptr);
    CUnit::UnitList reduced;
    CPic::ReduceUnit(std::move(copy), false, reduced);
    CUnitCompileContext compile{PanelFormat()};
    Bytes all;
    for (const auto& u : reduced)
        all = recordbytes::Cat(std::move(all), recordbytes::Download(*u, compile));
    return all;
}

} // namespace templatetest
