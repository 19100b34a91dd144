#pragma once

#include "model/UnitRecordLayout.h"
#include "units/data/DataPageSetups.h"
#include "units/data/UnitAlter.h"

// The IF unit: at most two alternatives, the first shown while the condition
// is true (SelectIndex 0), the second while it is false.
class CUnitAlterIf final : public CUnitLayouts<CUnitAlterIf, CUnitAlter>
{
public:
    static constexpr uint32_t kTypeKey = 32863;
    static constexpr uint8_t kDownloadTypeCode = 0x15;
    static constexpr int kConditionNameId = 27;
    static CUnitFieldTable<CUnitAlter> Fields();
    static CUnitRecordLayout<CUnitAlterIf> Record();
    // 0x15: the geometry, then 1 while the condition selects the first
    // alternative (SelectIndex 0), else 0.
    static SDownloadLayout<CUnitAlterIf> Download();

    static constexpr int kCaptionId = 115;

    const char* GetRuntimeClass() const override { return "CUnitAlterIf"; }
    uint32_t GetTypeKey() const override { return kTypeKey; }
    std::string GetTypeName() const override { return "IF"; }
    void CollectDeadBranches(std::vector<CUnit*>& out) override;
    // The alternative shown (nothing chosen keeps it) and the closed flag.
    static CUnitPageExchange<CUnitAlterIf, SPageIfSetup> Page();
    bool ShowPropertyDialog(CWnd* parent) override;
    // Closes the unit when it receives its second alternative.
    void AddAlternative(int unused, std::unique_ptr<CUnit> unit) override;
    int LiveIndex() const override { return m_selectIndex == 0 ? 0 : 1; }

protected:
    int32_t ConditionFromValue(int32_t value) const override { return value == 0 ? 1 : 0; }
    int32_t ConditionValue() const override { return m_selectIndex == 0 ? 1 : 0; }
    int PreviewIndex() const override;
    bool ForwardQualifies(const CUnitRef& ref, const CUnit* live) const override;
};
