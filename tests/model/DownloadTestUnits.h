#pragma once

// Unit classes with download records for the compile tests: a box whose
// record is the shape of every geometry record (type code, dynamic flag, the
// common part, then x, y, height, width each followed by its binding when the
// record is dynamic) and a variable unit that writes a bare record.

#include "TestUnits.h"

#include "model/UnitCompileContext.h"
#include "model/UnitDownloadContext.h"
#include "platform/ByteWriter.h"

#include <memory>
#include <vector>

namespace testunits {

constexpr uint8_t kBoxCode = 0x7E;
constexpr uint8_t kDlVarCode = 0x7D;

class DlBox : public TestRect
{
public:
    void WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx) override
    {
        m_dynamic = CUnitDownloadContext::DynamicFlag({&m_bindX, &m_bindY, &m_bindHeight, &m_bindWidth});
        WriteDownloadHead(w, ctx, kBoxCode);
        ctx.BoundValue(w, m_x, m_bindX, m_dynamic);
        ctx.BoundValue(w, m_y, m_bindY, m_dynamic);
        ctx.BoundValue(w, m_height, m_bindHeight, m_dynamic);
        ctx.BoundValue(w, m_width, m_bindWidth, m_dynamic);
    }
};

class DlVar : public TestVar
{
public:
    void WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx) override
    {
        m_dynamic = 0;
        WriteDownloadHead(w, ctx, kDlVarCode);
    }
};

inline std::unique_ptr<DlBox> MakeBox(int x, int y, int w, int h)
{
    auto b = std::make_unique<DlBox>();
    b->m_x = x;
    b->m_y = y;
    b->m_width = w;
    b->m_height = h;
    return b;
}

// The record of a top-level unit with its unit indexes filled in, as the
// compiled screen writes it.
inline std::vector<uint8_t> DownloadBytes(CUnit& unit, CUnitCompileContext& compile)
{
    CByteWriter w;
    CUnitDownloadContext ctx(compile);
    unit.WriteDownloadRecord(w, ctx);
    ctx.ResolveIndexFixups(w);
    return w.Take();
}

} // namespace testunits
