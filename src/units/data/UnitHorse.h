#pragma once

#include "model/Unit.h"
#include "model/UnitRecordLayout.h"
#include "platform/PropertySheetRequest.h"
#include "units/data/AlarmMessageItem.h"

#include <vector>

// The scrolling marquee: a band across the whole screen width in which the
// panel scrolls messages, each a run of the marquee's members, whose widths
// go to the panel with the message. One bindable scroll flag ("Scroll") and
// one bindable value per message ("Scroll Message%d"); messages and settings
// come from its record, which a template plug-in edits (the built-in message
// editor unless its template names another). Its page sets only the band's
// vertical position. Properties (by hand, since they
// follow the message list): 0 "Scroll", 1 + i message i.
class CUnitHorse final : public CUnit
{
public:
    static constexpr uint32_t kTypeKey = 32827;
    static constexpr uint8_t kDownloadTypeCode = 0x4E;
    static constexpr int kTypeNameId = 57957;
    static constexpr uint16_t kVersion = 0;

    // x 0 and the panel's screen width.
    CUnitHorse();

    const char* GetRuntimeClass() const override { return "CUnitHorse"; }
    // The base record, version 0, scroll flag (byte) and its binding, length
    // setting (16 bits), byte setting and the messages.
    bool SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const override;
    bool LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx) override;
    // 0x4E: scroll flag (binding when dynamic), length setting in the value
    // width, byte setting, then per message the value byte (binding when
    // dynamic), its unit count and the widths of its members.
    void WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx) override;
    // The members that record writes narrower than 32 bits, for the page's limits.
    static std::span<const SDownloadItem<CUnitHorse>> DownloadWidths();

    int GetPropertyCount() const override { return int(m_messages.size()) + 1; }
    bool GetProperty(int index, void** valueField, CUnitBinding** binding) override;
    int GetPropertyIndex(const void* valueField) const override;
    // Every property is a 32-bit number.
    bool IsIntProperty(int index) override { return GetProperty(index, nullptr, nullptr); }
    void ListProperties(std::vector<std::string>& names, std::vector<int>& kinds) const override;
    // The binding's value, else the field as on/off (type 16).
    CUnitValue GetPropertyValue(int index) override;
    uint32_t GetTypeKey() const override { return kTypeKey; }
    std::unique_ptr<CUnit> CopySelf() const override { return CopyOf(*this); }
    std::string GetTypeName() const override;
    // The template's plug-in, else the built-in message editor (the unit's
    // own sheet with the messages page before it), else the own sheet.
    bool ShowPropertyDialog(CWnd* parent) override;
    // The unit's own sheet (its position page), not yet run.
    SPropertySheetRequest SheetRequest(CWnd* parent);
    // Placing it spans the screen at the clicked height, one text line high.
    void EndTrack(CWnd* view, int x, int y, int* trackMode) override;
    // The band is not resized by handles.
    void TrackResize(CWnd*, QPoint, QPoint, int) override {}
    // The members of the first message, or a dashed band with the type name.
    void Draw(CDC* dc, bool flag) override;

    int32_t m_scrollFlag = 1;
    CUnitBinding m_bindScroll;
    int32_t m_byteSetting = 0;
    int32_t m_lengthSetting = 20;
    std::vector<AlarmMessageItem> m_messages;

private:
    int BindingBytes() const;
};
