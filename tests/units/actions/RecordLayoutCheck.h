#pragma once

#include "model/UnitAct.h"
#include "model/UnitRecordLayout.h"

#include "units/actions/ActionRecordSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <span>
#include <string>
#include <type_traits>

// The check every class whose records come from its record layouts runs: a
// unit with a distinct value in every field of its layouts saves, reads back
// into a new unit and saves the same bytes, and its records are the ones the
// classes wrote by hand before (the fixtures were taken from those writers).
namespace layouttest {

using namespace actiontest;

inline std::string Hex(const Bytes& bytes)
{
    std::string out;
    char two[3];
    for (uint8_t b : bytes) {
        std::snprintf(two, sizeof two, "%02x", b);
        out += two;
    }
    return out;
}

// Distinct values, each in the width it is stored in.
class CDistinct
{
public:
    uint32_t Next(ERecordForm form)
    {
        ++m_n;
        switch (form) {
        case ERecordForm::U8: return 0x10 + m_n;
        case ERecordForm::U16: return 0x1100 + m_n;
        case ERecordForm::Panel: return 0x100 + m_n; // a coordinate
        default: return 0x01020300u + m_n * 0x00010001u;
        }
    }
    double NextDouble() { return ++m_n + 0.25; }
    std::string NextText() { return "text" + std::to_string(++m_n); }
    int NextIndex() { return ++m_n; }

private:
    uint32_t m_n = 0;
};

template <class U> constexpr bool kHasRecord = requires {
    { U::Record() } -> std::same_as<CUnitRecordLayout<U>>;
};
template <class U> constexpr bool kHasDownload = requires {
    { U::Download() } -> std::same_as<SDownloadLayout<U>>;
};
template <class U> constexpr bool kHasDownloadOf = requires(const U& u) {
    { U::Download(u) } -> std::same_as<SDownloadLayout<U>>;
};

template <class L> void FillDownload(L& u, std::span<const SDownloadItem<L>> items, CDistinct& d, bool bind)
{
    for (const SDownloadItem<L>& item : items) {
        if (item.member.IsSet()) {
            if (UnitRecord::IsText(item.form))
                item.member.Text(u) = d.NextText();
            else
                item.member.Set(u, d.Next(item.form));
        }
        if (bind && item.bound && !item.binding.Of(u).IsBound())
            BindToChild(u, item.binding.Of(u), d.NextIndex());
    }
}

// Which layouts a fill covers. A row taken while its class stated only one
// of them keeps filling that one, so its fixtures stay as they were taken.
enum class EFill { Both, Records, Downloads };

// Fills every field of the layouts that class L states (L is U or one of
// its bases) with distinct values; binds every binding to a new child when
// `bind` is set.
template <class L, class U> void Fill(U& unit, CDistinct& d, bool bind, EFill what)
{
    L& u = unit;
    if constexpr (kHasRecord<L>) {
        for (const SRecordItem<L>& item : L::Record()) {
            if (!item.member.IsSet() || what == EFill::Downloads)
                continue;
            switch (item.form) {
            case ERecordForm::Version: break;
            case ERecordForm::Double: item.member.Double(u) = d.NextDouble(); break;
            case ERecordForm::Text:
            case ERecordForm::Text16:
            case ERecordForm::Text8Z:
            case ERecordForm::TextZ: item.member.Text(u) = d.NextText(); break;
            case ERecordForm::Binding:
                if (bind)
                    BindToChild(unit, item.member.Binding(u), d.NextIndex());
                break;
            default: item.member.Set(u, d.Next(item.form)); break;
            }
        }
    }
    if (what == EFill::Records)
        return;
    if constexpr (kHasDownload<L>)
        FillDownload(u, L::Download().items, d, bind);
    if constexpr (kHasDownloadOf<L>)
        FillDownload(u, L::Download(u).items, d, bind);
}

// The action operand, then the layouts of the class and of the bases named.
template <class U, class... Bases> void FillAll(U& u, bool bind, EFill what)
{
    CDistinct d;
    if constexpr (std::is_base_of_v<CUnitAct, U>) {
        u.m_operand = int32_t(d.Next(ERecordForm::U8));
        if (bind)
            BindToChild(u, u.m_bindOperand, d.NextIndex());
    }
    (Fill<Bases>(u, d, bind, what), ...);
    Fill<U>(u, d, bind, what);
}

struct SLayoutResult
{
    std::string record;
    std::string plain; // download record, nothing bound
    std::string bound; // download record, every binding bound
};

// With `prepare` run on each unit after it is filled (a mode set, a text
// made longer, a value the distinct ones would make unwieldy such as a
// storage size); `plainBeyond`: the zero bytes the plain download record's
// size counts after it.
template <class U, class... Bases>
SLayoutResult ExerciseIn(const std::function<void(U&)>& prepare, EFill what = EFill::Both, int plainBeyond = 0)
{
    SLayoutResult out;
    U bound;
    FillAll<U, Bases...>(bound, true, what);
    if (prepare)
        prepare(bound);
    std::string error;
    const Bytes bytes = CUnitRecord::ToBytes(bound, &error);
    EXPECT_FALSE(bytes.empty()) << error;
    auto copy = CUnitRecord::FromBytes(bytes, MakeLinkable, &error);
    EXPECT_TRUE(copy) << error;
    if (copy) {
        EXPECT_EQ(copy->GetTypeKey(), bound.GetTypeKey());
        EXPECT_EQ(CUnitRecord::ToBytes(*copy), bytes);
        EXPECT_EQ(copy->GetSaveSize(), int(bytes.size()));
    }
    out.record = Hex(bytes);
    out.bound = Hex(Download(bound));
    U plain;
    FillAll<U, Bases...>(plain, false, what);
    if (prepare)
        prepare(plain);
    out.plain = Hex(DownloadCountedBeyond(plain, plainBeyond));
    return out;
}

template <class U, class... Bases> SLayoutResult ExerciseWith(void (*adjust)(U&))
{
    return ExerciseIn<U, Bases...>(adjust ? std::function<void(U&)>(adjust) : nullptr);
}
template <class U, class... Bases> SLayoutResult Exercise() { return ExerciseIn<U, Bases...>(nullptr); }
template <class U, class... Bases> SLayoutResult ExerciseRecords()
{
    return ExerciseIn<U, Bases...>(nullptr, EFill::Records);
}
template <class U, class... Bases> SLayoutResult ExerciseDownloads()
{
    return ExerciseIn<U, Bases...>(nullptr, EFill::Downloads);
}

struct SLayoutCase
{
    const char* name;
    std::function<SLayoutResult()> run;
    const char* record;
    const char* plain;
    const char* bound;
};

// Runs every case: the records equal the case's fixtures.
inline void ExpectLayoutCases(std::span<const SLayoutCase> cases)
{
    for (const SLayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        const SLayoutResult r = c.run();
        EXPECT_EQ(r.record, c.record);
        EXPECT_EQ(r.plain, c.plain);
        EXPECT_EQ(r.bound, c.bound);
    }
}

} // namespace layouttest
