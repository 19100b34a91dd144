#pragma once

#include "units/actions/UnitActConvert.h"

// The conversion with a percentage (0 to 500) that moves the lower end of
// the input range: 0 keeps the whole range, 50 starts it halfway between
// minimum and maximum, 100 collapses it onto the maximum (the result is
// then the output maximum). The value is not clamped.
class CUnitActConvertEx final : public CUnitActConvert
{
public:
    static constexpr uint32_t kTypeKey = 32833;
    static constexpr uint8_t kDownloadCode = 0x4F;
    static constexpr uint16_t kConvertExVersion = 1;
    static constexpr int kCaptionId = 57963;
    static constexpr int kPercentNameId = 57962;

    uint32_t GetTypeKey() const override { return kTypeKey; }
    std::string GetTypeName() const override { return "ConvertEx"; }

    bool SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const override;
    bool LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx) override;
    void WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx) override;
    void FoldConstantBindings() override;

    int GetPropertyCount() const override { return 6; }
    bool GetProperty(int index, void** valueField, CUnitBinding** binding) override;
    int GetPropertyIndex(const void* valueField) const override;
    void ListProperties(std::vector<std::string>& names, std::vector<int>& kinds) const override;
    CUnitValue GetPropertyValue(int index) override;
    CUnitValue GetValue() override;
    bool ShowPropertyDialog(CWnd* parent) override;

    int32_t m_percent = 100;
    CUnitBinding m_bindPercent;
};
