#pragma once

#include "model/UnitAct.h"

#include <vector>

// Lights the panel's LEDs from a list of bytes; the operand counts them and
// its binding binds the list as a whole (a byte-string source replaces the
// list when the project is compiled, and stays bound for the panel). At most
// kMaxBytes: the count travels in one byte.
class CUnitActLight final : public CUnitFields<CUnitActLight, CUnitAct>
{
public:
    static constexpr uint32_t kTypeKey = 32951;
    static constexpr uint8_t kDownloadTypeCode = 0x38;
    static constexpr uint16_t kKindVersion = 1;
    static constexpr int kListNameId = 58;
    static constexpr const char* kTypeName = "LED Light";
    static constexpr int32_t kMaxBytes = 255;

    uint32_t GetTypeKey() const override { return kTypeKey; }
    std::string GetTypeName() const override { return kTypeName; }
    // The list (as a byte string while unbound), folded by its own rule.
    static CUnitFieldTable<CUnitActLight> Fields();
    // Version 1, then as many bytes as the operand counts. A count above
    // kMaxBytes is refused.
    bool SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const override;
    bool LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx) override;
    // Count (8-bit), the binding when dynamic, the bytes.
    void WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx) override;
    bool ShowPropertyDialog(CWnd* parent) override;

    // The list: as many bytes as the operand counts (0 to kMaxBytes), the
    // stored ones first.
    std::vector<uint8_t> Bytes() const;
    void SetBytes(std::vector<uint8_t> bytes);

    std::vector<uint8_t> m_bytes;
};
