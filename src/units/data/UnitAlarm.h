#pragma once

#include "model/Unit.h"
#include "platform/PropertySheetRequest.h"
#include "units/data/AlarmMessageItem.h"

#include <vector>

// The alarm message bar: the panel shows a list of messages in it, each made
// of a run of the bar's members, and reads two bindable flags ("Enable Prev",
// "Enable Next"). Its messages and settings come from its record, which a
// template plug-in edits (the built-in message editor unless its template
// names another); the unit itself offers the position page.
// Its properties follow the message list, so they are written by hand: 0 x,
// 1 y, 2 "Enable Prev", 3 "Enable Next", 4 + i message i.
class CUnitAlarm final : public CUnit
{
public:
    static constexpr uint32_t kTypeKey = 32854;
    static constexpr uint8_t kDownloadTypeCode = 0x57;
    static constexpr int kTypeNameId = 58005;
    static constexpr uint16_t kVersion = 0;

    const char* GetRuntimeClass() const override { return "CUnitAlarm"; }
    // The base record, version 0, setting A (32 bits), setting B (byte) and
    // the messages. The two flags live only while the unit does.
    bool SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const override;
    bool LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx) override;
    // 0x57: x, y (with bindings when dynamic), height, width, setting A
    // (16 bits), setting B, the two flags (with bindings when dynamic) and
    // the messages (value byte, binding when dynamic, unit count).
    void WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx) override;
    // Scaling reaches the variables, never the members.
    void ScaleAbout(int originX, int originY, double sx, double sy) override;
    void ApplyProportions(const QRect& parent) override;

    int GetPropertyCount() const override { return int(m_messages.size()) + 4; }
    bool GetProperty(int index, void** valueField, CUnitBinding** binding) override;
    int GetPropertyIndex(const void* valueField) const override;
    // Every property is a 32-bit number.
    bool IsIntProperty(int index) override { return GetProperty(index, nullptr, nullptr); }
    void ListProperties(std::vector<std::string>& names, std::vector<int>& kinds) const override;
    // 0 and 1 as the base; the flags have no value on the PC (17); every
    // message answers on (1, type 16).
    CUnitValue GetPropertyValue(int index) override;
    uint32_t GetTypeKey() const override { return kTypeKey; }
    std::unique_ptr<CUnit> CopySelf() const override { return CopyOf(*this); }
    std::string GetTypeName() const override;
    // The template's plug-in, else the built-in message editor (the unit's
    // own sheet with the messages page before it), else the own sheet.
    bool ShowPropertyDialog(CWnd* parent) override;
    // The unit's own sheet (its position page), not yet run.
    SPropertySheetRequest SheetRequest(CWnd* parent);
    // A dashed frame in the contrast colour.
    void Draw(CDC* dc, bool flag) override;

    std::vector<AlarmMessageItem> m_messages;
    int32_t m_settingB = 0;
    int32_t m_settingA = 1;
    // Not stored; they start off.
    int32_t m_prevFlag = 0;
    int32_t m_nextFlag = 0;
    CUnitBinding m_bindPrev;
    CUnitBinding m_bindNext;

private:
    // The download sizes of the x, y, flag and message bindings.
    int BindingBytes() const;
};
