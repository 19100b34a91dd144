#pragma once

#include "model/UnitRecordLayout.h"

// A circular progress display that the panel draws and animates from four
// colours and one of seven styles; the editor shows a placeholder box with a
// Z mark. Properties: 0 x and 1 y only.
class CUnitOrbitProgress : public CUnitLayouts<CUnitOrbitProgress, CUnit>
{
public:
    static constexpr uint32_t kTypeKey = 32916;
    static constexpr uint8_t kDownloadTypeCode = 0x63;
    static constexpr int kTypeNameId = 58112;
    static constexpr int kFirstStyleNameId = 58128;
    static constexpr int kStyleCount = 7;
    static constexpr uint16_t kVersion = 1;

    CUnitOrbitProgress() = default;
    ~CUnitOrbitProgress() override = default;

    // The base record, then version, colours 3, 2, 1, 4 and the style (u32).
    static CUnitRecordLayout<CUnitOrbitProgress> Record();
    // Type 0x63, always dynamic: x and y with their bindings, width, height,
    // colours 2, 1, 3, 4 and the style byte.
    static SDownloadLayout<CUnitOrbitProgress> Download();
    CUnitValue GetValue() override { return CUnitValue::None(VT_RUNTIME); }
    // 0 x and 1 y.
    static CUnitFieldTable<CUnitOrbitProgress> Fields();
    uint32_t GetTypeKey() const override { return kTypeKey; }
    std::string GetTypeName() const override;
    bool ShowPropertyDialog(CWnd* parent) override;
    void Draw(CDC* dc, bool flag) override;

    uint32_t GetColor1() const { return m_crColor1; }
    void SetColor1(uint32_t c) { m_crColor1 = c; }
    uint32_t GetColor2() const { return m_crColor2; }
    void SetColor2(uint32_t c) { m_crColor2 = c; }
    uint32_t GetColor3() const { return m_crColor3; }
    void SetColor3(uint32_t c) { m_crColor3 = c; }
    uint32_t GetColor4() const { return m_crColor4; }
    void SetColor4(uint32_t c) { m_crColor4 = c; }
    int GetStyle() const { return m_nStyle; }
    void SetStyle(int style) { m_nStyle = style; }
    // The display name of a style 0 .. 6; empty for any other.
    static std::string GetStyleName(int style);

    uint32_t m_crColor1 = 0;
    uint32_t m_crColor2 = 0xFFFFFF;
    uint32_t m_crColor3 = 0;
    uint32_t m_crColor4 = 0;
    int32_t m_nStyle = 0;
};
