// The gauge templates as the library builds them: the parts their dialog
// edits, the arithmetic that turns the shown word into a length or an angle,
// and the dialog's reading and writing of those parts.

#include "app/templates/TemplateLibrary.h"
#include "inhouse/templates/GaugeParts.h"
#include "inhouse/templates/GaugeTemplateEdit.h"
#include "model/UnitRecord.h"
#include "units/actions/UnitActOpteGeneral.h"
#include "units/data/UnitAlterIf.h"
#include "units/data/UnitVar.h"
#include "units/shapes/UnitBlock.h"
#include "units/shapes/UnitOrbitProgress.h"
#include "units/shapes/UnitPaintArc.h"
#include "units/shapes/UnitPaintBlockEx.h"
#include "units/shapes/UnitPaintRect.h"

#include <gtest/gtest.h>

#include <functional>

namespace P = GaugeParts;

namespace {

// Builds the gauge templates and tests them by evaluating their bindings and by editing them as
// the dialog would. FeedValue puts a constant in place of the word a panel would read, after which
// GetBindingInt works through the chain of actions and gives the length, position or angle that
// the drawing part would use. The editing side goes through GaugeTemplateEdit: Read takes the
// values out of a unit, Check judges them, Apply writes them back, and SyncAddresses spreads an
// edited address. PartOf and CountParts find parts by name so that the results can be inspected.
constexpr unsigned kGaugeTypes[] = {38, 39, 40, 57, 86, 123, 124, 126, 127, 128, 129, 131, 160};

// Counts parts of any class, wherever in the tree ForEachPart finds the name.
int CountParts(CUnit& root, std::string_view name)
{
    int n = 0;
    P::ForEachPart(root, name, [&n](CUnit&) { ++n; });
    return n;
}

// The word every "Value" READ of `root` stands for becomes the constant
// `value` in the actions that read it, as if the panel had read it.
void FeedValue(CUnit& root, int32_t value, std::string_view name = P::kValue)
{
    // A std::function rather than a plain lambda, because the walk has to call itself by name.
    std::function<void(CUnit&)> walk = [&](CUnit& u) {
        if (auto* act = dynamic_cast<CUnitAct*>(&u)) {
            // Matches by the name of the bound variable, so an action bound to another action, or
            // to a READ of another name, stays as it is.
            if (act->m_bindOperand.variable && act->m_bindOperand.variable->m_name == name) {
                // The name has been compared by now, so the variable is no longer needed. With the
                // binding gone the action calculates with m_operand, set next.
                act->m_bindOperand.Clear();
                act->m_operand = value;
            }
        }
        // Actions hang in both lists: as variables that feed a binding and as members of a unit.
        // Walking one list alone would leave some of them bound.
        for (auto* list : {&u.m_vars, &u.m_subUnits})
            for (auto& child : *list)
                walk(*child);
    };
    walk(root);
}

// The first part named `name` of class T in a built template; null when there is none.
template <typename T> T* PartOf(CUnit& root, std::string_view name)
{
    // ForEachPart visits all parts, so the first match is kept and later ones are passed over. A
    // part of the right name but another class does not count and leaves the search open.
    T* found = nullptr;
    P::ForEachPart(root, name, [&found](CUnit& u) {
        if (!found)
            found = dynamic_cast<T*>(&u);
    });
    return found;
}

} // namespace

TEST(GaugeTemplates, EveryTypeIsBuiltWithItsAddressAndTheValuesItsDialogEdits)
{
    struct Case
    {
        unsigned type;
        // Whether the template has an address part. The scale (129) and the ring (160) have none.
        bool reads;
        bool range;
        bool step;
        bool writeChoice;
        bool style;
    };
    const Case cases[] = {
        {38, true, true, false, false, false},   {39, true, true, false, false, false},
        {40, true, true, false, false, false},   {57, true, true, true, false, false},
        {86, true, false, false, false, false},  {123, true, true, false, false, false},
        {124, true, false, false, true, false},  {126, true, false, false, false, false},
        {127, true, false, false, false, false}, {128, true, false, false, false, false},
        {129, false, true, false, false, false}, {131, true, false, false, false, false},
        {160, false, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        std::unique_ptr<CUnit> unit = TemplateLibrary::Build(c.type);
        ASSERT_NE(unit, nullptr);
        EXPECT_LE(unit->m_width, 320) << "fits the smallest panel";
        EXPECT_LE(unit->m_height, 240);
        // Null for a template that reads no word, which the table states as `reads` being false.
        CUnit* address = GaugeTemplateEdit::AddressPart(*unit);
        EXPECT_EQ(address != nullptr, c.reads);
        // The cast of a null pointer is null, so the templates without an address skip this block.
        if (auto* var = dynamic_cast<CUnitVar*>(address)) {
            EXPECT_EQ(var->m_addr.ComNO, -1) << "the panel's own registers";
            EXPECT_EQ(var->m_addr.SegValue, std::vector<uint32_t>{300});
            // The two lists run side by side, one index binding for each segment number; here that
            // means one of each.
            EXPECT_EQ(var->m_addr.SegValue.size(), var->m_addr.IndexBindings.size());
        }
        const SGaugeTemplateValues v = GaugeTemplateEdit::Read(*unit);
        EXPECT_EQ(v.hasRange, c.range);
        // Without a range, min and max carry no meaning and are not compared.
        if (c.range) {
            EXPECT_EQ(v.min, 0);
            EXPECT_EQ(v.max, 100);
        }
        EXPECT_EQ(v.hasStep, c.step);
        EXPECT_EQ(v.hasWriteChoice, c.writeChoice);
        EXPECT_EQ(v.hasStyle, c.style);
        EXPECT_FALSE(v.colors.empty()) << "every template has a colour to set";
        // Zero means accepted: what a template starts with must pass the same check as the user's
        // input.
        EXPECT_EQ(GaugeTemplateEdit::Check(v), 0);
    }
}

// What the panel computes from the word: the chain of actions gives the
// length or angle the drawing unit is bound to.
TEST(GaugeTemplates, TheShownWordBecomesLengthOrAngleBetweenMinimumAndMaximum)
{
    struct Case
    {
        unsigned type;
        int32_t value;
        // Returns the binding to evaluate. It is a function because the unit it looks into is
        // built anew for each row.
        std::function<CUnitBinding*(CUnit&)> binding;
        int32_t expected;
    };
    // One accessor for each kind of drawing: a bar's width, a block's level, a needle's end angle,
    // a slice's start angle and a knob's position.
    auto blockWidth = [](CUnit& u) { return &PartOf<CUnitBlock>(u, "Bar")->m_bindBlockWidth; };
    auto level = [](CUnit& u) { return &PartOf<CUnitPaintBlockEx>(u, "Bar")->m_bindLevel; };
    auto needle = [](CUnit& u) { return &PartOf<CUnitPaintArc>(u, "Needle")->m_bindEndAngle; };
    auto slice = [](CUnit& u) { return &PartOf<CUnitPaintArc>(u, "Bar")->m_bindStartAngle; };
    auto knob = [](CUnit& u) { return &PartOf<CUnitPaintRect>(u, "Knob")->m_bindX; };
    // With the range 0 to 100, the bar is 116 wide, so 50 gives 50 * 116 / 100 = 58. The level
    // runs to 120 (25 gives 30), the needle falls from 180 to 0 degrees, the slice grows to 360,
    // and the knob starts at 20 and travels 100 (50 gives 70).
    const Case cases[] = {
        {123, 0, blockWidth, 0},    {123, 50, blockWidth, 58},  {123, 100, blockWidth, 116},
        {39, 25, level, 30},        {39, 100, level, 120},      {38, 0, needle, 180},
        {38, 50, needle, 90},       {38, 100, needle, 0},       {40, 25, slice, 90},
        {40, 100, slice, 360},      {57, 0, knob, 20},          {57, 50, knob, 70},
        {57, 100, knob, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " at " << c.value);
        std::unique_ptr<CUnit> unit = TemplateLibrary::Build(c.type);
        // Has to come before the binding is evaluated, as no panel is there to supply the word.
        FeedValue(*unit, c.value);
        int type = 0;
        EXPECT_EQ(CUnit::GetBindingInt(*c.binding(*unit), &type), c.expected);
        // The chain must end in an integer; an equal number of another type is not accepted.
        EXPECT_EQ(type, VT_INT);
    }
    // The clock at 15:30:20: the hands' arcs are 6 degrees wide around
    // 90 - turn (hour turn 15 * 30 + 30 / 2 = 465, one more turn added).
    std::unique_ptr<CUnit> clock = TemplateLibrary::Build(86);
    // The hands read three differently named words, so each is fed separately by its name.
    FeedValue(*clock, 15, "Hour");
    FeedValue(*clock, 30, "Minute");
    FeedValue(*clock, 20, "Second");
    std::vector<std::pair<int32_t, int32_t>> hands;
    P::ForEachPart(*clock, "Hands", [&hands](CUnit& u) {
        // The cast is unchecked and relies on all parts named "Hands" being arcs.
        auto& arc = static_cast<CUnitPaintArc&>(u);
        hands.emplace_back(CUnit::GetBindingInt(arc.m_bindStartAngle), CUnit::GetBindingInt(arc.m_bindEndAngle));
    });
    // In the order the parts are visited: hour, minute, second. The angles are 348 and 342, then
    // 273 and 267 (30 minutes * 6 = 180), then 333 and 327 (20 seconds * 6 = 120).
    EXPECT_EQ(hands, (std::vector<std::pair<int32_t, int32_t>>{{813 - 465, 807 - 465}, {453 - 180, 447 - 180},
                                                                {453 - 120, 447 - 120}}));
    // A new range scales the same word differently: 50 of 0 .. 200 is a
    // quarter of the bar.
    std::unique_ptr<CUnit> bar = TemplateLibrary::Build(123);
    SGaugeTemplateValues v = GaugeTemplateEdit::Read(*bar);
    v.max = 200;
    // Applied before the value is fed, so that the new range goes into the chain as the dialog
    // would write it.
    ASSERT_TRUE(GaugeTemplateEdit::Apply(*bar, v));
    FeedValue(*bar, 50);
    // 50 * 116 / 200 = 29.
    EXPECT_EQ(CUnit::GetBindingInt(*blockWidth(*bar)), 29);
    // The bar follows its own width: resized to 232 pixels it doubles.
    std::unique_ptr<CUnit> wide = TemplateLibrary::Build(123);
    PartOf<CUnitBlock>(*wide, "Bar")->m_width = 232;
    FeedValue(*wide, 50);
    // 50 * 232 / 100 = 116, with the range left at 0 to 100.
    EXPECT_EQ(CUnit::GetBindingInt(*blockWidth(*wide)), 116);
}

TEST(GaugeTemplates, TheDialogsValuesGoIntoEveryPartOfTheirName)
{
    std::unique_ptr<CUnit> slider = TemplateLibrary::Build(57);
    SGaugeTemplateValues v = GaugeTemplateEdit::Read(*slider);
    // A negative minimum shows that the span is a difference and not simply the maximum.
    v.min = -20;
    v.max = 80;
    v.step = 5;
    for (auto& c : v.colors)
        c.color = 0x123456;
    ASSERT_TRUE(GaugeTemplateEdit::Apply(*slider, v));
    const SGaugeTemplateValues back = GaugeTemplateEdit::Read(*slider);
    // Compares the whole set of values, so a setting that was written but cannot be read back
    // fails here.
    EXPECT_EQ(back, v);
    EXPECT_EQ(PartOf<CUnitActOpteGeneral>(*slider, P::kUp)->m_second, 5);
    // Both keys hold the step as a positive 5; no sign is put into the number for the way down.
    EXPECT_EQ(PartOf<CUnitActOpteGeneral>(*slider, P::kDown)->m_second, 5);
    EXPECT_EQ(PartOf<CUnitActOpte>(*slider, P::kAtMin)->m_second, -20);
    EXPECT_EQ(PartOf<CUnitActOpte>(*slider, P::kAtMax)->m_second, 80);
    // The span is kept as a number of its own: 80 - (-20) = 100. It must be rewritten along with
    // the limits, or the knob would be scaled by an outdated range.
    EXPECT_EQ(PartOf<CUnitActOpte>(*slider, P::kSpan)->m_second, 100);
    P::ForEachPart(*slider, "Body", [](CUnit& u) { EXPECT_EQ(static_cast<CUnitPaint&>(u).m_crFill, 0x123456u); });
    // Without this count the loop above would also pass if no part had the name.
    EXPECT_EQ(CountParts(*slider, "Body"), 2) << "the released looks of both keys";

    // The valve's choice of writing is the constant condition of its IF.
    std::unique_ptr<CUnit> valve = TemplateLibrary::Build(124);
    SGaugeTemplateValues w = GaugeTemplateEdit::Read(*valve);
    EXPECT_TRUE(w.writes);
    w.writes = false;
    ASSERT_TRUE(GaugeTemplateEdit::Apply(*valve, w));
    // Index 1 selects the alternative that does not write; the template starts with writing on.
    EXPECT_EQ(PartOf<CUnitAlterIf>(*valve, P::kWriteChoice)->m_selectIndex, 1);

    // The ring's style and colours.
    std::unique_ptr<CUnit> ring = TemplateLibrary::Build(160);
    SGaugeTemplateValues r = GaugeTemplateEdit::Read(*ring);
    // Asserted because an entry is picked by its index below.
    ASSERT_EQ(r.colors.size(), 4u);
    r.style = 4;
    r.colors[2].color = 0x00FF00;
    ASSERT_TRUE(GaugeTemplateEdit::Apply(*ring, r));
    // The ring is a single drawing unit, so the root itself carries the style and the colours.
    auto* orbit = static_cast<CUnitOrbitProgress*>(ring.get());
    EXPECT_EQ(orbit->m_nStyle, 4);
    // The list counts from 0 and the members from 1, so colors[2] goes to m_crColor3.
    EXPECT_EQ(orbit->m_crColor3, 0x00FF00u);

    // The scale's range is the text of its end labels.
    std::unique_ptr<CUnit> scale = TemplateLibrary::Build(129);
    SGaugeTemplateValues s = GaugeTemplateEdit::Read(*scale);
    s.min = -5;
    s.max = 250;
    ASSERT_TRUE(GaugeTemplateEdit::Apply(*scale, s));
    // Both numbers have to survive being turned into text and read again, including the minus
    // sign.
    EXPECT_EQ(GaugeTemplateEdit::Read(*scale), s);
}

TEST(GaugeTemplates, ValuesThatCannotWorkAreRefusedAndUnchangedValuesChangeNothing)
{
    struct Case
    {
        std::function<void(SGaugeTemplateValues&)> change;
        // The code Check returns for the first thing it objects to; 0 would mean accepted.
        int reason;
    };
    // Equal limits leave a span of 0 to divide by, and reversed ones share the same code. The last
    // row has limits that each fit into 32 bits while their difference, 4294967295, does not fit a
    // signed 32-bit number.
    const Case cases[] = {
        {[](SGaugeTemplateValues& v) { v.max = v.min; }, 61430},
        {[](SGaugeTemplateValues& v) { v.max = v.min - 1; }, 61430},
        {[](SGaugeTemplateValues& v) { v.step = 0; }, 61431},
        {[](SGaugeTemplateValues& v) { v.min = INT32_MIN, v.max = INT32_MAX; }, 61432},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CUnit> slider = TemplateLibrary::Build(57);
        const std::vector<uint8_t> before = CUnitRecord::ToBytes(*slider);
        SGaugeTemplateValues v = GaugeTemplateEdit::Read(*slider);
        c.change(v);
        EXPECT_EQ(GaugeTemplateEdit::Check(v), c.reason);
        // Apply makes the check itself and refuses as a whole, so the record must be unchanged
        // even where only one value was bad.
        EXPECT_FALSE(GaugeTemplateEdit::Apply(*slider, v));
        EXPECT_EQ(CUnitRecord::ToBytes(*slider), before);
    }
    for (unsigned type : kGaugeTypes) {
        SCOPED_TRACE(type);
        std::unique_ptr<CUnit> unit = TemplateLibrary::Build(type);
        const std::vector<uint8_t> before = CUnitRecord::ToBytes(*unit);
        // True means that the values were accepted, not that something changed; the bytes below
        // show that nothing did.
        ASSERT_TRUE(GaugeTemplateEdit::Apply(*unit, GaugeTemplateEdit::Read(*unit)));
        // Spreading an unedited address must change nothing either. Templates without an address
        // have nothing to spread.
        if (CUnit* address = GaugeTemplateEdit::AddressPart(*unit))
            GaugeTemplateEdit::SyncAddresses(*unit, *address);
        EXPECT_EQ(CUnitRecord::ToBytes(*unit), before);
    }
}

TEST(GaugeTemplates, EveryReadAndWriteFollowsTheAddressThePageEdited)
{
    std::unique_ptr<CUnit> valve = TemplateLibrary::Build(124);
    auto* primary = static_cast<CUnitVar*>(GaugeTemplateEdit::AddressPart(*valve));
    // Differs from the template's 300, so a part that was missed keeps a visibly old number.
    primary->m_addr.SegValue = {512};
    GaugeTemplateEdit::SyncAddresses(*valve, *primary);
    int vars = 0;
    // Reads and writes have separate names, so both are walked to cover the whole valve.
    for (std::string_view name : {P::kValue, P::kWrite})
        P::ForEachPart(*valve, name, [&](CUnit& u) {
            EXPECT_EQ(static_cast<CUnitVar&>(u).m_addr.SegValue, std::vector<uint32_t>{512}) << u.m_name;
            ++vars;
        });
    // Keeps the loop from passing on too few parts.
    EXPECT_EQ(vars, 3) << "the switch's bit, the write and the bit it inverts";

    // The clock's minute and second are the next two words after the hour.
    std::unique_ptr<CUnit> clock = TemplateLibrary::Build(86);
    auto* hour = static_cast<CUnitVar*>(GaugeTemplateEdit::AddressPart(*clock));
    // The hour is the part to edit; the other two words are derived from it.
    EXPECT_EQ(hour->m_name, "Hour");
    // From 40 the minute has to move to 41 and the second to 42. Copying the number unchanged
    // would make all hands read the hour.
    hour->m_addr.SegValue = {40};
    GaugeTemplateEdit::SyncAddresses(*clock, *hour);
    const std::pair<std::string_view, uint32_t> words[] = {{"Hour", 40}, {"Minute", 41}, {"Second", 42}};
    for (const auto& [name, number] : words) {
        // At least one part must exist, or the check that follows would have nothing to look at.
        EXPECT_GE(CountParts(*clock, name), 1) << name;
        // The number is copied into a capture of its own, since capturing a structured binding
        // directly is not allowed before C++20.
        P::ForEachPart(*clock, name, [number = number](CUnit& u) {
            EXPECT_EQ(static_cast<CUnitVar&>(u).m_addr.SegValue, std::vector<uint32_t>{number}) << u.m_name;
        });
    }
}
