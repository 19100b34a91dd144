/*
 * Moves single record fields between memory and bytes: numbers at the width their form names,
 * texts with a count, a closing zero or both. The bytes carry no tag for the form, so a field must
 * be read with the form it was written with. SaveText refuses a text that is too long and leaves
 * the reason in the save context, while WriteText8 and WriteDownloadText shorten it and go on.
 */
#include "model/UnitRecordLayout.h"

#include "platform/TypedText.h"

#include <algorithm>
#include <string_view>

namespace UnitRecord {

namespace {

// The most characters the count of a text whose count counts its zero can say.
size_t CountedMost(ERecordForm form) { return form == ERecordForm::Text8Z ? kMaxText8Z : kMaxText16; }

// The count (which counts the zero), `n` characters of `text` and a zero.
void WriteCounted(CByteWriter& w, ERecordForm form, const std::string& text, size_t n)
{
    // "abc" becomes 4, a, b, c, 0. `n` must stay within CountedMost: 255 characters in a Text8Z
    // would wrap the count to 0.
    if (form == ERecordForm::Text8Z)
        w.U8(uint8_t(n + 1));
    else
        w.U16(uint16_t(n + 1));
    w.Bytes(text.data(), n);
    w.U8(0);
}

} // namespace

// Narrow forms keep the low bits only: 0x12345 as U16 is stored as 0x2345. A text form writes
// nothing, and ReadForm likewise consumes nothing for it.
void WriteForm(CByteWriter& w, ERecordForm form, uint32_t v)
{
    switch (form) {
    case ERecordForm::I32:
    case ERecordForm::U32:
    case ERecordForm::Color: w.U32(v); break;
    case ERecordForm::U16:
    case ERecordForm::Version: w.U16(uint16_t(v)); break;
    case ERecordForm::U8: w.U8(uint8_t(v)); break;
    default: break;
    }
}

uint32_t ReadForm(CByteReader& r, ERecordForm form)
{
    switch (form) {
    case ERecordForm::I32:
    case ERecordForm::U32:
    case ERecordForm::Color: return r.U32();
    case ERecordForm::U16:
    case ERecordForm::Version: return r.U16();
    case ERecordForm::U8: return r.U8();
    default: return 0;
    }
}

bool SaveText(CByteWriter& w, ERecordForm form, const std::string& text, const STextLimit* limit,
              CUnitSaveContext& ctx)
{
    // Judged before the first byte goes out, so a refusal here adds nothing to the writer.
    // `saveError` is called unchecked and must be set in a limit given here.
    if (limit && text.size() > limit->most) {
        ctx.Fail(limit->saveError(text.size()));
        return false;
    }
    switch (form) {
    case ERecordForm::Text: CUnit::WriteString32(w, text); break;
    case ERecordForm::Text16:
    case ERecordForm::Text8Z:
        if (text.size() > CountedMost(form)) {
            ctx.Fail("a text of " + std::to_string(text.size()) + " characters is longer than the " +
                     std::to_string(CountedMost(form)) + " a record can keep");
            return false;
        }
        WriteCounted(w, form, text, text.size());
        break;
    case ERecordForm::TextZ:
        // A zero inside the text would end it on reading: the text goes up to it.
        w.Bytes(std::string_view(text.c_str()));
        w.U8(0);
        break;
    default: break;
    }
    return true;
}

bool LoadText(CByteReader& r, ERecordForm form, std::string& out, const STextLimit* limit)
{
    out.clear();
    switch (form) {
    case ERecordForm::Text:
        if (!CUnit::ReadString32(r, out))
            return false;
        break;
    case ERecordForm::Text16:
        if (!ReadText16(r, out))
            return false;
        break;
    case ERecordForm::Text8Z: {
        const uint8_t length = r.U8();
        std::string stored(length, '\0');
        if (!r.Ok() || (length > 0 && !r.Bytes(stored.data(), length)))
            return false;
        // Copying up to the first zero drops the counted terminator; a count of 0 gives an empty
        // text.
        out.assign(stored.c_str());
        break;
    }
    case ERecordForm::TextZ:
        for (;;) {
            const uint8_t c = r.U8();
            // Asked before the zero test, so that a failed read can't pass for the terminator.
            if (!r.Ok())
                return false;
            if (c == 0)
                break;
            out.push_back(char(c));
        }
        break;
    default: break;
    }
    // A limit without `loadError` binds saving only; a longer stored text is then accepted.
    if (limit && limit->loadError && out.size() > limit->most) {
        r.Fail(limit->loadError(out.size()));
        return false;
    }
    return true;
}

void WriteText8(CByteWriter& w, const std::string& text)
{
    // A text cut for its count ends between two characters.
    const size_t n = CTypedText::FitBytes(text, 255);
    // This count leaves out any zero, and none is written, so all 255 values serve for characters.
    w.U8(uint8_t(n));
    w.Bytes(text.data(), n);
}

void WriteDownloadText(CByteWriter& w, ERecordForm form, const std::string& text, const STextLimit* limit)
{
    if (form == ERecordForm::Text8) {
        WriteText8(w, text);
        return;
    }
    size_t most = CountedMost(form);
    if (limit)
        most = std::min(most, limit->most);
    // A text cut for its count ends between two characters.
    WriteCounted(w, form, text, CTypedText::FitBytes(text, most));
}

} // namespace UnitRecord
