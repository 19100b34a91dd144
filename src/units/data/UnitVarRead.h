#pragma once

#include "units/data/UnitVar.h"

// The READ unit: a variable the panel reads. Units bind their properties to
// it; the screen compiler gathers the READ units of external devices into
// the devices' poll tables. Its project record is the variable record alone.
class CUnitVarRead : public CUnitVar
{
public:
    static constexpr uint32_t kTypeKey = 32861;
    static constexpr uint8_t kDownloadPanel = 0x1B;
    static constexpr uint8_t kDownloadExternal = 0x1C;
    static constexpr uint8_t kDownloadPolled = 0x1D;
    static constexpr int kCaptionStringId = 57845;

    CUnitVarRead() = default;
    ~CUnitVarRead() override = default;

    // Appends the unit when the panel can poll it: an external address with
    // nothing bound, on a port whose device is in use.
    void CollectReadVariables(std::vector<CUnit*>& out) override;
    // 0x1B for a panel address; 0x1D with the device's 4-byte poll reference
    // when the address is external, unbound and its device has a download
    // library; else 0x1C.
    void WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx) override;
    // A few panel word registers hold values the project fixes (the screen
    // size, the sizes of some system windows); every other READ answers 17.
    CUnitValue GetValue() override;
    uint32_t GetTypeKey() const override { return kTypeKey; }
    std::unique_ptr<CUnit> CopySelf() const override { return CopyOf(*this); }
    std::string GetTypeName() const override { return "READ"; }
    bool ShowPropertyDialog(CWnd* parent) override;
    int IsSameAddress(const CUnitVar* other, int mask) const override;
    std::unique_ptr<CUnitVar> CreateInstance() const override;
    int EditAddress() override;
    std::string GetParamText() const override;
};
