#pragma once

#include "model/UnitFieldTable.h"
#include "model/UnitRecordLayout.h"
#include "units/data/DisplayPageSetups.h"

// A rectangle that stands for a print output of the panel, with one print
// option (the index of its page's radio group, 0 or 1). Compiling one raises
// the compile's print-used flag, which the image reports to the panel.
class CUnitPrint final : public CUnitLayouts<CUnitPrint, CUnit>
{
public:
    static constexpr uint32_t kTypeKey = 32954;
    static constexpr uint8_t kDownloadTypeCode = 0x3A;
    static constexpr int kTypeNameId = 57854;
    static constexpr int kSheetCaptionId = 169;
    static constexpr uint16_t kVersion = 1;

    const char* GetRuntimeClass() const override { return "CUnitPrint"; }
    // The base record, then version 1 and the option as a byte.
    static CUnitRecordLayout<CUnitPrint> Record();
    // 0x3A: x, y, height, width (each with its binding in a dynamic record),
    // then the option byte. Both passes raise g_PrintUsed.
    static SDownloadLayout<CUnitPrint> Download();
    int GetDownloadSize(CUnitCompileContext& compile) override;
    // The geometry only (strings 111, 112, 113, 114).
    static CUnitFieldTable<CUnitPrint> Fields();
    uint32_t GetTypeKey() const override { return kTypeKey; }
    std::string GetTypeName() const override;
    // The print option.
    static CUnitPageExchange<CUnitPrint, SPagePrintSetup> Page();
    bool ShowPropertyDialog(CWnd* parent) override;
    // Black dashed outline with the type name at its top-left corner.
    void Draw(CDC* dc, bool flag) override;

    int32_t m_printOption = 0;
};
