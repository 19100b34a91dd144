/*
 * Turns the unit tree of a gauge template into a plain set of values for the dialog and writes the
 * edited set back. Read takes each value from the first suitable part, while Apply checks the set,
 * reads the tree again and changes all parts that share a name wherever a value differs.
 * AddressPart and SyncAddresses do the same for the address: one variable is edited and the others
 * follow it. Nothing is kept between calls; the tree itself is the only state.
 */
#include "inhouse/templates/GaugeTemplateEdit.h"

#include "inhouse/templates/GaugeParts.h"
#include "units/actions/UnitActOpte.h"
#include "units/data/UnitAlterIf.h"
#include "units/data/UnitText.h"
#include "units/data/UnitVar.h"
#include "units/shapes/UnitBlock.h"
#include "units/shapes/UnitFrame.h"
#include "units/shapes/UnitOrbitProgress.h"
#include "units/shapes/UnitPaintArc.h"
#include "units/shapes/UnitPaintBlockEx.h"
#include "units/shapes/UnitPaintLine.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>

namespace {

namespace P = GaugeParts;

// Check returns these ids of language strings as its result, so none of them may be 0, which means
// that the values are fine.
constexpr int kMaxNotAboveMinId = 61430;
constexpr int kStepTooSmallId = 61431;
constexpr int kRangeTooLargeId = 61432;
// The four ring colours take this id and the next three, 61421 to 61424.
constexpr int kFirstRingColorId = 61421;
// Every address field of a variable (not the unit key nor a WRITE's value).
constexpr int kAddressMask = 0x1FF;

// Gives one part for reading; writing goes through ForEachPart so that parts sharing the name stay
// alike.
CUnit* First(CUnit& root, std::string_view name) { return FindTemplatePart(root, name); }

// The main colour of a colour part.
uint32_t* ColorField(CUnit& unit)
{
    // The order of the tests matters: a special shape that is also a CUnitPaint has to be caught
    // before the general test below, which would pick its fill.
    if (auto* block = dynamic_cast<CUnitBlock*>(&unit))
        return &block->m_crColor;
    if (auto* level = dynamic_cast<CUnitPaintBlockEx*>(&unit))
        return &level->m_crLevel;
    // A pie shows its fill, an open arc only its line.
    if (auto* arc = dynamic_cast<CUnitPaintArc*>(&unit))
        return arc->m_bPie ? &arc->m_crFill : &arc->m_crLineColor;
    if (auto* line = dynamic_cast<CUnitPaintLine*>(&unit))
        return &line->m_crLineColor;
    if (auto* shape = dynamic_cast<CUnitPaint*>(&unit))
        return &shape->m_crFill;
    if (auto* text = dynamic_cast<CUnitText*>(&unit))
        return &text->m_textColor;
    if (auto* frame = dynamic_cast<CUnitFrame*>(&unit))
        return &frame->m_crFill;
    return nullptr;
}

// The index must be 0 to 3, which the loops in Read and Apply keep to.
uint32_t* RingColor(CUnitOrbitProgress& ring, int index)
{
    const std::array<uint32_t*, 4> colors = {&ring.m_crColor1, &ring.m_crColor2, &ring.m_crColor3, &ring.m_crColor4};
    return colors[size_t(index)];
}

// Sets the second operand of each action with this name; units of the same name but another class
// are passed over.
void SetSecond(CUnit& root, std::string_view name, int32_t value)
{
    P::ForEachPart(root, name, [value](CUnit& u) {
        if (auto* act = dynamic_cast<CUnitActOpte*>(&u))
            act->m_second = value;
    });
}

void SetLabel(CUnit& root, std::string_view name, int32_t value)
{
    P::ForEachPart(root, name, [value](CUnit& u) {
        if (auto* text = dynamic_cast<CUnitText*>(&u))
            text->m_text = std::to_string(value);
    });
}

// A missing or non-text part counts as 0. atoi reads the leading number only, so "12 bar" gives 12
// and a text without one gives 0.
int32_t LabelNumber(CUnit* part)
{
    auto* text = dynamic_cast<CUnitText*>(part);
    return text ? int32_t(std::atoi(text->m_text.c_str())) : 0;
}

// Index 0 gives "Ring1" and index 3 "Ring4". These are keys in the colour list, by which Apply
// finds the ring's field again.
std::string RingPart(int index) { return std::string(P::kRing) + char('1' + index); }

} // namespace

namespace GaugeTemplateEdit {

SGaugeTemplateValues Read(CUnit& root)
{
    SGaugeTemplateValues v;
    auto* offset = dynamic_cast<CUnitActOpte*>(First(root, P::kOffset));
    auto* span = dynamic_cast<CUnitActOpte*>(First(root, P::kSpan));
    // The range is taken from the first source that fits: the arithmetic, then the compares, then
    // the scale's labels.
    if (offset && span) {
        v.hasRange = true;
        v.min = offset->m_second;
        // The span is a difference, so an offset of -50 and a span of 150 give a maximum of 100.
        // The sum is made in 64 bits to keep it from overflowing.
        v.max = int32_t(int64_t(offset->m_second) + span->m_second);
    } else if (auto* atMin = dynamic_cast<CUnitActOpte*>(First(root, P::kAtMin))) {
        v.hasRange = true;
        v.min = atMin->m_second;
        auto* atMax = dynamic_cast<CUnitActOpte*>(First(root, P::kAtMax));
        v.max = atMax ? atMax->m_second : v.min + 100;
    } else if (CUnit* minLabel = First(root, P::kMinLabel)) {
        v.hasRange = true;
        v.min = LabelNumber(minLabel);
        v.max = LabelNumber(First(root, P::kMaxLabel));
    }
    if (auto* up = dynamic_cast<CUnitActOpte*>(First(root, P::kUp))) {
        v.hasStep = true;
        v.step = up->m_second;
    }
    if (auto* choice = dynamic_cast<CUnitAlterIf*>(First(root, P::kWriteChoice))) {
        v.hasWriteChoice = true;
        v.writes = choice->m_selectIndex == 0;
    }
    if (auto* ring = dynamic_cast<CUnitOrbitProgress*>(First(root, P::kRing))) {
        v.hasStyle = true;
        v.style = ring->m_nStyle;
        for (int i = 0; i < 4; ++i)
            v.colors.push_back({RingPart(i), kFirstRingColorId + i, *RingColor(*ring, i)});
    }
    for (const P::SColorPart& part : P::kColorParts) {
        uint32_t* field = nullptr;
        P::ForEachPart(root, part.name, [&field](CUnit& u) {
            // ForEachPart can't stop early, so the test keeps the first colour found.
            if (!field)
                field = ColorField(u);
        });
        if (field)
            v.colors.push_back({std::string(part.name), part.labelId, *field});
    }
    return v;
}

int Check(const SGaugeTemplateValues& values)
{
    if (values.hasRange) {
        if (values.max <= values.min)
            return kMaxNotAboveMinId;
        // The span is stored in 32 bits. From -2000000000 to 2000000000 it would be 4000000000,
        // above the limit of 2147483647.
        if (int64_t(values.max) - values.min > std::numeric_limits<int32_t>::max())
            return kRangeTooLargeId;
    }
    if (values.hasStep && values.step < 1)
        return kStepTooSmallId;
    return 0;
}

bool Apply(CUnit& root, const SGaugeTemplateValues& values)
{
    // Refused values leave the tree untouched, because this test comes before the first write.
    if (Check(values) != 0)
        return false;
    const SGaugeTemplateValues now = Read(root);
    if (values.hasRange && (values.min != now.min || values.max != now.max)) {
        SetSecond(root, P::kOffset, values.min);
        // The span depends on both ends, so the whole range is written together: raising the
        // minimum from 0 to 20 below a maximum of 100 makes the span 80.
        SetSecond(root, P::kSpan, int32_t(int64_t(values.max) - values.min));
        SetSecond(root, P::kAtMin, values.min);
        SetSecond(root, P::kAtMax, values.max);
        SetLabel(root, P::kMinLabel, values.min);
        SetLabel(root, P::kMaxLabel, values.max);
    }
    if (values.hasStep && values.step != now.step) {
        SetSecond(root, P::kUp, values.step);
        SetSecond(root, P::kDown, values.step);
    }
    if (values.hasWriteChoice && values.writes != now.writes)
        P::ForEachPart(root, P::kWriteChoice, [&values](CUnit& u) {
            if (auto* choice = dynamic_cast<CUnitAlterIf*>(&u))
                choice->m_selectIndex = values.writes ? 0 : 1;
        });
    auto* ring = dynamic_cast<CUnitOrbitProgress*>(First(root, P::kRing));
    if (ring && values.hasStyle && values.style != now.style)
        ring->m_nStyle = values.style;
    for (const SGaugeTemplateValues::SColor& color : values.colors) {
        const auto same = std::find_if(now.colors.begin(), now.colors.end(),
                                       [&color](const auto& c) { return c.part == color.part; });
        // Read reports only the first unit's colour. Skipping an unchanged one lets other units of
        // that name keep a different colour.
        if (same != now.colors.end() && same->color == color.color)
            continue;
        for (int i = 0; ring && i < 4; ++i)
            if (color.part == RingPart(i))
                *RingColor(*ring, i) = color.color;
        P::ForEachPart(root, color.part, [&color](CUnit& u) {
            if (uint32_t* field = ColorField(u)) {
                *field = color.color;
                // A painted shape is marked stale so that its cached picture is not used with the
                // old colour.
                if (auto* shape = dynamic_cast<CUnitPaint*>(&u))
                    shape->m_bCacheStale = 1;
            }
        });
    }
    return true;
}

// Copies the address of the edited variable to its followers; a primary that is not a variable
// changes nothing.
void SyncAddresses(CUnit& root, const CUnit& primary)
{
    const auto* from = dynamic_cast<const CUnitVar*>(&primary);
    if (!from)
        return;
    auto follow = [from](CUnit& u, uint32_t offset) {
        auto* var = dynamic_cast<CUnitVar*>(&u);
        if (!var || var == from)
            return;
        if (offset == 0) {
            if (!var->IsSameAddress(from, kAddressMask))
                var->CopyAddress(from, kAddressMask);
            return;
        }
        auto seg = from->m_addr.SegValue;
        if (!seg.empty())
            seg[0] += offset;
        // The segment is compared by itself, without bit 0x100 in the mask, because a shifted
        // follower is meant to differ from the source there.
        if (var->IsSameAddress(from, kAddressMask & ~0x100) && var->m_addr.SegValue == seg)
            return;
        var->CopyAddress(from, kAddressMask);
        // Set after the copy, which brings the unshifted segment along.
        var->m_addr.SegValue = seg;
    };
    // A clock reads consecutive addresses: with the hour's first segment value at 100, the minute
    // gets 101 and the second 102.
    if (primary.m_name == "Hour") {
        P::ForEachPart(root, "Hour", [&](CUnit& u) { follow(u, 0); });
        P::ForEachPart(root, "Minute", [&](CUnit& u) { follow(u, 1); });
        P::ForEachPart(root, "Second", [&](CUnit& u) { follow(u, 2); });
        return;
    }
    P::ForEachPart(root, P::kValue, [&](CUnit& u) { follow(u, 0); });
    P::ForEachPart(root, P::kWrite, [&](CUnit& u) { follow(u, 0); });
}

// The plain value comes first, then a clock's hour; null means that the template has no address to
// edit.
CUnit* AddressPart(CUnit& root)
{
    if (CUnit* value = First(root, P::kValue))
        return value;
    return First(root, "Hour");
}

} // namespace GaugeTemplateEdit
