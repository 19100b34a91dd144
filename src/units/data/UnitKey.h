#pragma once

#include "model/Unit.h"
#include "model/UnitFieldTable.h"
#include "model/UnitRecordLayout.h"
#include "units/data/DataPageSetups.h"

#include <cstdint>

// The operator's button: a touch area of its rectangle, or one of the
// panel's own keys by key code. Its children are, in order, the released
// look, the pressed look and two further units the panel runs with the key;
// their positions are their meaning, so the compile keeps every slot.
//
// Project record after the unit record: u16 version 1, u8 TouchArea,
// u8 KeyState, the key-state binding, u8 KeyCode, the key-code binding.
class CUnitKey final : public CUnitLayouts<CUnitKey, CUnit>
{
public:
    static constexpr uint32_t kTypeKey = 32858;
    static constexpr uint16_t kRecordVersion = 1;
    static constexpr uint8_t kTouchTypeCode = 0x22;
    static constexpr uint8_t kPanelKeyTypeCode = 0x23;
    static constexpr int kTypeNameId = 146;
    static constexpr int kCaptionId = 57839;
    static constexpr int32_t kNoKey = 255;

    const char* GetRuntimeClass() const override { return "CUnitKey"; }
    // The record layout, then a unit from a template shows.
    bool LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx) override;
    // What the reader sets beyond the record: a template key is shown.
    void FinishCopy() override;
    // Touch area (0x22): x, y, height, width, dynamic when a geometry binding
    // is bound. Panel key (0x23): x, y and the key code, dynamic when one of
    // their bindings is bound. Children travel in the common part.
    void WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx) override;
    bool Simplify(std::unique_ptr<CUnit>& self) override;
    bool Flatten(std::unique_ptr<CUnit>& self, UnitList& out) override;
    // Six properties: the geometry, the key state (known only on the panel,
    // never folded) and the key code (KeyCodeValue, FoldKeyCode).
    static CUnitFieldTable<CUnitKey> Fields();
    // The record after the unit record (see above).
    static CUnitRecordLayout<CUnitKey> Record();
    // The key code's value: none for a touch area; else the bound value or
    // the code as a byte.
    CUnitValue KeyCodeValue() const;
    // The key code's compile step: an int constant is kept as its low byte
    // and unbinds; no value or a missing source unbinds.
    void FoldKeyCode();
    uint32_t GetTypeKey() const override { return kTypeKey; }
    std::string GetTypeName() const override;
    // The size, the kind (0 a key, 1 a touch area's inverse) and the key code.
    static CUnitPageExchange<CUnitKey, SPageKeySetup> Page();
    bool ShowPropertyDialog(CWnd* parent) override;
    int GetCursorAt(int x, int y) override;
    void EndTrack(CWnd* view, int x, int y, int* trackMode) override;
    void TrackResize(CWnd* view, QPoint from, QPoint to, int handle) override;
    void Draw(CDC* dc, bool flag) override;

    int32_t m_touchArea = 1;
    int32_t m_keyCode = 0;    // 0..255; a whole int so that every property field is 4 bytes
    int32_t m_keyState = 0;   // known only on the panel
    CUnitBinding m_bindKeyCode;
    CUnitBinding m_bindKeyState;
};
