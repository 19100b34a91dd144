#include "units/data/TextEffects.h"

#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"

#include <algorithm>

STextEffects STextEffects::Default()
{
    STextEffects e;
    e.words[OutlineWidth] = 1;
    e.words[MiddlePosition] = std::bit_cast<uint32_t>(0.5f);
    return e;
}

bool STextEffects::SameEffects(const STextEffects& other) const
{
    for (size_t s : {size_t(ShadowOn), size_t(OutlineOn), size_t(FillOn)})
        if ((words[s] != 0) != (other.words[s] != 0) || words[s] != other.words[s])
            return false;
    auto same = [&](size_t first, size_t last) {
        return std::equal(words.begin() + std::ptrdiff_t(first), words.begin() + std::ptrdiff_t(last) + 1,
                          other.words.begin() + std::ptrdiff_t(first));
    };
    if (words[ShadowOn] != 0 && !same(ShadowStyle, ShadowColor))
        return false;
    if (words[OutlineOn] != 0 && !same(OutlineWidth, OutlineColor))
        return false;
    if (words[FillOn] != 0 && !same(FillKind, MiddlePosition))
        return false;
    return true;
}

void STextEffects::Write(CByteWriter& w) const
{
    // The words as they stand in memory where that is their order on disk:
    // one append instead of seventeen.
    if constexpr (std::endian::native == std::endian::little) {
        w.Bytes(words.data(), sizeof words);
    } else {
        for (uint32_t v : words)
            w.U32(v);
    }
}

bool STextEffects::Read(CByteReader& r)
{
    // The words at once, when they are all there: every text unit holds
    // them. Short ones are read word by word, and fail where they end.
    if (r.Remaining() >= kSize) {
        uint8_t b[kSize];
        r.Bytes(b, kSize);
        for (size_t i = 0; i < kWords; ++i)
            words[i] = CByteReader::LeU32(b + 4 * i);
        return true;
    }
    for (uint32_t& v : words)
        v = r.U32();
    return r.Ok();
}
