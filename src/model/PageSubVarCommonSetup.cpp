#include "model/PageSubVarCommonSetup.h"

#include "model/Unit.h"

namespace {

// Members nest as deep as groups do; the limit keeps a damaged tree (a
// cycle cannot be built, but depth can) from exhausting the stack.
constexpr int kMaxDepth = 64;

void Collect(CUnit& unit, std::vector<CUnit*>& out, int depth)
{
    if (depth > kMaxDepth)
        return;
    for (const auto& var : unit.m_vars)
        if (var)
            out.push_back(var.get());
    for (const auto& member : unit.m_subUnits)
        if (member)
            Collect(*member, out, depth + 1);
}

} // namespace

std::vector<CUnit*> SPageSubVarCommonSetup::Variables() const
{
    std::vector<CUnit*> out;
    if (unit)
        Collect(*unit, out, 0);
    return out;
}
