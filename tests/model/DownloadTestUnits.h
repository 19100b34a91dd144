#pragma once

// Unit classes with download records for the compile tests: a box whose
// record is the shape of every geometry record (type code, dynamic flag, the
// common part, then x, y, height, width each followed by its binding when the
// record is dynamic) and a variable unit that writes a bare record.

#include "TestUnits.h"

#include "model/UnitGroup.h"

#include "model/UnitCompileContext.h"
#include "model/UnitDownloadContext.h"
#include "platform/ByteWriter.h"

#include <memory>
#include <vector>

namespace testunits {

constexpr uint8_t kBoxCode = 0x7E;
constexpr uint8_t kDlVarCode = 0x7D;
constexpr uint8_t kSlotsCode = 0x7C;
constexpr uint32_t kBoxKey = 5010;
constexpr uint32_t kDlVarKey = 5011;
constexpr uint32_t kSlotsKey = 5012;

class DlBox : public TestRect
{
public:
    uint32_t GetTypeKey() const override { return kBoxKey; }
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

// A variable unit whose value is its saved field: 0 stands for a value known
// only while the panel runs.
class DlVar : public TestVar
{
public:
    uint32_t GetTypeKey() const override { return kDlVarKey; }
    CUnitValue GetValue() override { return field ? CUnitValue::Int(field) : CUnitValue::None(VT_RUNTIME); }
    void WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx) override
    {
        m_dynamic = 0;
        WriteDownloadHead(w, ctx, kDlVarCode);
    }
};

// A unit with fixed slots, like the conditional units: its saved field names
// the slot that can never run (-1 none). A slot whose unit is dropped or
// simplifies to nothing gets a NOP, so the panel still finds every slot.
class DlSlots : public DlBox
{
public:
    int32_t deadSlot = -1;

    uint32_t GetTypeKey() const override { return kSlotsKey; }
    bool SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const override
    {
        if (!CUnit::SaveToBuffer(w, ctx))
            return false;
        w.I32(deadSlot);
        return ctx.Ok();
    }
    bool LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx) override
    {
        if (!CUnit::LoadFromBuffer(r, ctx))
            return false;
        deadSlot = r.I32();
        return r.Ok();
    }
    void CollectDeadBranches(std::vector<CUnit*>& out) override
    {
        for (size_t i = 0; i < m_subUnits.size(); ++i)
            if (int(i) == deadSlot)
                out.push_back(m_subUnits[i].get());
            else
                m_subUnits[i]->CollectDeadBranches(out);
    }
    bool Flatten(std::unique_ptr<CUnit>& self, UnitList& out) override
    {
        if (self.get() != this)
            return false;
        for (size_t i = 0; i < m_subUnits.size(); ++i) {
            std::unique_ptr<CUnit>& slot = m_subUnits[i];
            if (int(i) != deadSlot) {
                CUnit* member = slot.get();
                member->Simplify(slot);
            } else {
                slot.reset();
            }
            if (!slot)
                slot = std::make_unique<CUnitNop>();
        }
        deadSlot = -1;
        out.push_back(std::move(self));
        return true;
    }
    void WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx) override
    {
        m_dynamic = 0;
        WriteDownloadHead(w, ctx, kSlotsCode);
    }
};

inline std::unique_ptr<CUnit> DownloadFactory(uint32_t key)
{
    switch (key) {
    case kBoxKey: return std::make_unique<DlBox>();
    case kDlVarKey: return std::make_unique<DlVar>();
    case kSlotsKey: return std::make_unique<DlSlots>();
    case CUnitGroup::kTypeKey: return std::make_unique<CUnitGroup>();
    default: return TestUnitFactory(key);
    }
}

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
