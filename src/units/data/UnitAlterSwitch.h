#pragma once

#include "model/UnitRecordLayout.h"
#include "units/data/DataPageSetups.h"
#include "units/data/UnitAlter.h"

// The SWITCH unit: any number of alternatives, chosen by index.
class CUnitAlterSwitch final : public CUnitLayouts<CUnitAlterSwitch, CUnitAlter>
{
public:
    static constexpr uint32_t kTypeKey = 32839;
    static constexpr uint8_t kDownloadTypeCode = 0x14;
    static constexpr int kConditionNameId = 116;
    static CUnitFieldTable<CUnitAlter> Fields();
    static CUnitRecordLayout<CUnitAlterSwitch> Record();
    // 0x14: the geometry, then the index (16 bits).
    static SDownloadLayout<CUnitAlterSwitch> Download();

    static constexpr int kCaptionId = 117;

    const char* GetRuntimeClass() const override { return "CUnitAlterSwitch"; }
    uint32_t GetTypeKey() const override { return kTypeKey; }
    std::string GetTypeName() const override { return "SWITCH"; }
    void CollectDeadBranches(std::vector<CUnit*>& out) override;
    // The closed flag and the alternative shown (the page also gets the count).
    static CUnitPageExchange<CUnitAlterSwitch, SPageSelectSetup> Page();
    bool ShowPropertyDialog(CWnd* parent) override;
    int LiveIndex() const override { return m_selectIndex; }

protected:
    int32_t ConditionFromValue(int32_t value) const override { return value; }
    int32_t ConditionValue() const override { return m_selectIndex; }
    int PreviewIndex() const override;
    bool ForwardQualifies(const CUnitRef& ref, const CUnit* live) const override;
};
