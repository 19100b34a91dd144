#pragma once

#include "model/UnitBinding.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CByteReader;
class CByteWriter;
class CUnit;
class CUnitDownloadContext;
class CUnitLoadContext;
class CUnitSaveContext;

// One message of the alarm bar and of the marquee: how many of the owning
// unit's members (in sub-unit order) make it up, and its bindable value
// ("Scroll Message%d"), of which records carry the low byte. The value cell
// and the binding are allocated once per message, so that their addresses
// (which properties and forwards name) stay put while the list grows.
struct AlarmMessageItem
{
    AlarmMessageItem() : value(std::make_unique<int32_t>(0)), binding(std::make_unique<CUnitBinding>()) {}
    // A copy has cells of its own.
    AlarmMessageItem(const AlarmMessageItem& other)
        : unitCount(other.unitCount),
          value(std::make_unique<int32_t>(*other.value)),
          binding(std::make_unique<CUnitBinding>(*other.binding))
    {
    }
    AlarmMessageItem& operator=(const AlarmMessageItem&) = delete;
    AlarmMessageItem(AlarmMessageItem&&) noexcept = default;
    AlarmMessageItem& operator=(AlarmMessageItem&&) noexcept = default;

    int32_t unitCount = 0;
    std::unique_ptr<int32_t> value;
    std::unique_ptr<CUnitBinding> binding;
};

class CWnd;

namespace AlarmMessages {

// The template plug-in built into the program that edits the messages of an
// alarm bar or a marquee (registered at start-up; see CMessagePlugin).
constexpr const char* kEditorLibrary = "Message";
// Opens that plug-in's dialog on the unit; false when it is not there.
bool ShowEditor(CUnit& unit, CWnd* parent);
constexpr size_t kMaxMessages = 0xFFFF;

// The display name of message i (from 0): "Scroll Message<i + 1>".
std::string PropertyName(size_t i);
// The message count (u16) and each message: unit count (u16), value byte,
// binding in the save form. False (the context says why) for more messages
// than the count can hold.
bool Save(CByteWriter& w, CUnitSaveContext& ctx, const std::vector<AlarmMessageItem>& messages);
// Reads what Save writes into an emptied list; the count is checked against
// the bytes left before anything is allocated.
bool Load(CByteReader& r, CUnitLoadContext& ctx, const CUnit& owner, std::vector<AlarmMessageItem>& messages);
// The message whose value cell is `field`, -1 when none is.
int IndexOfValue(const std::vector<AlarmMessageItem>& messages, const void* field);

} // namespace AlarmMessages
