#pragma once

#include "model/UnitFieldTable.h"
#include "model/UnitRecordLayout.h"
#include "units/data/DisplayPageSetups.h"

#include <string>

// The web page unit: a rectangle in which the panel shows the page that its
// text names (a file path or an address). Records carry the text with a
// one-byte length that counts its zero, so it holds at most 254 bytes.
class CUnitExplorer final : public CUnitLayouts<CUnitExplorer, CUnit>
{
public:
    static constexpr uint32_t kTypeKey = 32929;
    static constexpr uint8_t kDownloadTypeCode = 200;
    static constexpr int kTypeNameId = 412;
    static constexpr uint16_t kVersion = 0;
    static constexpr size_t kMaxTextBytes = 254;
    static constexpr const char* kDefaultText = "C:\\WINDOWS\\system32\\Active\\CloudSEE\\index.htm";

    const char* GetRuntimeClass() const override { return "CUnitExplorer"; }
    // After the base record: version 0, the length byte and the text with
    // its zero. The save refuses (with a reason) a text longer than 254 bytes.
    static CUnitRecordLayout<CUnitExplorer> Record();
    // 200: the geometry (with bindings when dynamic), the length byte and the
    // text, cut to 254 bytes, with its zero.
    static SDownloadLayout<CUnitExplorer> Download();
    // The geometry (strings 111, 112, 132, 133).
    static CUnitFieldTable<CUnitExplorer> Fields();
    uint32_t GetTypeKey() const override { return kTypeKey; }
    std::string GetTypeName() const override;
    // Its text.
    static CUnitPageExchange<CUnitExplorer, SPageExplorerSetup> Page();
    bool ShowPropertyDialog(CWnd* parent) override;
    // The bound rectangle in the current pen and brush.
    void Draw(CDC* dc, bool flag) override;

    std::string m_text = kDefaultText;
};
