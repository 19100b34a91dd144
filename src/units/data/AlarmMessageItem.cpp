/*
 * Moves a list of alarm messages to and from its saved form and finds a message by the address of
 * its value cell. Save and Load walk the fields in the same order, so a change to one needs the
 * same change in the other and in the minimum size that Load checks the count against.
 */
#include "units/data/AlarmMessageItem.h"

#include "model/TemplatePluginRegistry.h"
#include "model/Unit.h"
#include "model/UnitLoadContext.h"
#include "model/UnitSaveContext.h"
#include "model/WriteBinding.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"

namespace AlarmMessages {

namespace {
// Unit count, value byte and the shortest binding form.
constexpr size_t kMinMessageBytes = 2 + 1 + 4;
} // namespace

bool ShowEditor(CUnit& unit, CWnd* parent)
{
    return ShowTemplatePluginDialog(kEditorLibrary, unit, parent);
}

std::string PropertyName(size_t i) { return "Scroll Message" + std::to_string(i + 1); }

bool Save(CByteWriter& w, CUnitSaveContext& ctx, const std::vector<AlarmMessageItem>& messages)
{
    // The count is stored in 16 bits, so 65536 messages would be written as 0.
    if (messages.size() > kMaxMessages) {
        ctx.Fail("A unit with more than 65535 messages cannot be saved.");
        return false;
    }
    w.U16(uint16_t(messages.size()));
    for (const AlarmMessageItem& m : messages) {
        w.U16(uint16_t(m.unitCount));
        w.U8(uint8_t(*m.value));
        WriteBinding(w, *m.binding, ctx);
    }
    return ctx.Ok();
}

bool Load(CByteReader& r, CUnitLoadContext& ctx, const CUnit& owner, std::vector<AlarmMessageItem>& messages)
{
    messages.clear();
    const uint16_t count = r.U16();
    // A count of 3 needs at least 3 * 7 = 21 bytes still unread.
    if (!r.Ok() || !r.CanHold(count, kMinMessageBytes))
        return false;
    messages.reserve(count);
    for (uint16_t i = 0; i < count; ++i) {
        AlarmMessageItem& m = messages.emplace_back();
        m.unitCount = r.U16();
        *m.value = r.U8();
        // A binding that fails leaves the messages read so far in the list, this one included.
        if (!owner.ReadBinding(r, *m.binding, ctx))
            return false;
    }
    return r.Ok();
}

int IndexOfValue(const std::vector<AlarmMessageItem>& messages, const void* field)
{
    for (size_t i = 0; i < messages.size(); ++i)
        if (messages[i].value.get() == field)
            return int(i);
    return -1;
}

} // namespace AlarmMessages
