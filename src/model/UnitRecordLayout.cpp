#include "model/UnitRecordLayout.h"

#include <algorithm>
#include <string_view>

namespace UnitRecord {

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
    if (limit && text.size() > limit->most) {
        ctx.Fail(limit->saveError(text.size()));
        return false;
    }
    switch (form) {
    case ERecordForm::Text: CUnit::WriteString32(w, text); break;
    case ERecordForm::Text16:
        if (text.size() > kMaxText16) {
            ctx.Fail("a text of " + std::to_string(text.size()) + " characters is longer than the " +
                     std::to_string(kMaxText16) + " a record can keep");
            return false;
        }
        WriteText16(w, text);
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
    case ERecordForm::TextZ:
        for (;;) {
            const uint8_t c = r.U8();
            if (!r.Ok())
                return false;
            if (c == 0)
                break;
            out.push_back(char(c));
        }
        break;
    default: break;
    }
    if (limit && limit->loadError && out.size() > limit->most) {
        r.Fail(limit->loadError(out.size()));
        return false;
    }
    return true;
}

void WriteText8(CByteWriter& w, const std::string& text)
{
    const size_t n = std::min<size_t>(text.size(), 255);
    w.U8(uint8_t(n));
    w.Bytes(text.data(), n);
}

} // namespace UnitRecord
