#pragma once

#include "model/Unit.h"
#include "model/UnitFieldTable.h"

// The placeholder unit "NOP": does nothing on the panel and holds a place in
// a list whose positions matter (the slots of keys and conditional units).
// Its project record is its type key alone.
class CUnitNop : public CUnitFields<CUnitNop, CUnit>
{
public:
    static constexpr uint32_t kTypeKey = 109;
    static constexpr uint8_t kDownloadTypeCode = 0x0E;

    CUnitNop();
    ~CUnitNop() override = default;

    bool SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const override;
    // 0x0E, the dynamic flag 0 and the common part.
    void WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx) override;
    bool LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx) override;
    // No properties: an empty table.
    static CUnitFieldTable<CUnitNop> Fields() { return {}; }
    uint32_t GetTypeKey() const override { return kTypeKey; }
    // Its record keeps nothing but the key, so its copy is a new NOP without
    // lists or items.
    std::unique_ptr<CUnit> CopySelf() const override { return std::make_unique<CUnitNop>(); }
    bool RecordKeepsLists() const override { return false; }
    std::string GetTypeName() const override { return "NOP"; }
    bool ShowPropertyDialog(CWnd* parent) override;
    void EndTrack(CWnd* view, int x, int y, int* trackMode) override;
    void Draw(CDC* dc, bool flag) override;
};
