// The button templates of the template library: what each type is made of,
// the bit key's modes, the copies of addresses, and the settings the dialog
// reads and writes through the named parts.

#include "app/templates/TemplateLibrary.h"
#include "inhouse/templates/ButtonParts.h"
#include "model/UnitGroup.h"
#include "model/UnitNop.h"
#include "model/UnitFactory.h"
#include "model/UnitRecord.h"
#include "units/actions/UnitActBeep.h"
#include "units/actions/UnitActCall.h"
#include "units/actions/UnitActInputchar.h"
#include "units/actions/UnitActJump.h"
#include "units/actions/UnitActLcd.h"
#include "units/actions/UnitActNot.h"
#include "units/actions/UnitActOpenpassword.h"
#include "units/actions/UnitActOpteGeneral.h"
#include "units/actions/UnitActRange.h"
#include "units/actions/UnitActWindow.h"
#include "units/data/UnitAlterIf.h"
#include "units/data/UnitAlterSwitch.h"
#include "units/data/UnitKey.h"
#include "units/data/UnitText.h"
#include "units/data/UnitVarRead.h"
#include "units/data/UnitVarWrite.h"
#include "units/data/UnitWindow.h"
#include "units/shapes/UnitPaint.h"

#include <gtest/gtest.h>

#include <set>

using namespace ButtonParts;

namespace {

// Builds button templates through TemplateLibrary::Build and inspects the resulting unit trees in
// memory. The tests reach parts either by slot number or by name through FindParts, and Var,
// Address and Bytes turn what they find into values that compare easily. Settings make a round
// trip: Of reads them from a unit, a test changes some, ApplyTo writes them back, and a second
// read or the record's bytes show the effect. Each test builds its own units, so nothing carries
// over from one to the next.
constexpr unsigned kButtonTypes[] = {110, 111, 105, 98, 97, 130, 109, 12, 66, 107, 85, 60, 61, 104, 13, 59};

// Looks at the first part of that name and no further. Null therefore means either that no part
// has the name or that the first one is not a variable; Address shows both as "none".
CUnitVar* Var(CUnit& root, const char* name)
{
    // FindParts returns bare pointers into the tree of `root`, so the result is usable only as
    // long as that unit lives.
    const std::vector<CUnit*> parts = FindParts(root, name);
    return parts.empty() ? nullptr : dynamic_cast<CUnitVar*>(parts.front());
}

// The address as "<kind>/<area>/<type>/<number>" of a panel address, "out"
// for a device's.
std::string Address(const CUnitVar* var)
{
    // Accepting null lets the tables state "this template has no such part" as an ordinary
    // expected string.
    if (!var)
        return "none";
    const VarAddress& a = var->m_addr;
    // Tested before the numbers are looked at, so a device's address reads "out" whatever its
    // other fields hold.
    if (a.IsOut != 0)
        return "out";
    // Only the first segment number is shown, and "-" stands in when there is none. UnitType 0,
    // ObjectType 0, DataType 1 and SegValue {1000} give "0/0/1/1000".
    return std::to_string(a.UnitType) + "/" + std::to_string(a.ObjectType) + "/" + std::to_string(a.DataType) + "/"
           + (a.SegValue.empty() ? std::string("-") : std::to_string(a.SegValue[0]));
}

// Comparing whole records covers every field that the record stores, without the test having to
// name them.
std::vector<uint8_t> Bytes(const CUnit& unit) { return CUnitRecord::ToBytes(unit); }

} // namespace

TEST(ButtonTemplates, EveryTypeOfTheFamilyIsBuiltAsItsElementWorks)
{
    // The expected start addresses in the form Address returns. The type 66 row spells its own
    // out, because it has the word's kind but number 1001.
    const std::string bit = "0/0/1/1000", word = "1/1/4/1000";
    const struct
    {
        unsigned type;
        uint32_t rootKey;
        std::string address; // the kAddress variable
        // The class expected of the address variable. It is 0 in the rows whose address is "none",
        // which skips the class check where there is no variable to ask.
        uint32_t addressKey;
        std::string lamp;    // the kLamp variable
    } cases[] = {
        {110, CUnitAlterIf::kTypeKey, bit, CUnitVarRead::kTypeKey, "none"},
        {111, CUnitKey::kTypeKey, bit, CUnitVarWrite::kTypeKey, bit},
        {105, CUnitKey::kTypeKey, bit, CUnitVarWrite::kTypeKey, "none"},
        {98, CUnitKey::kTypeKey, bit, CUnitVarWrite::kTypeKey, bit},
        {97, CUnitKey::kTypeKey, word, CUnitVarWrite::kTypeKey, "none"},
        {130, CUnitKey::kTypeKey, "none", 0, "none"},
        {109, CUnitKey::kTypeKey, "none", 0, "none"},
        {12, CUnitKey::kTypeKey, "none", 0, "none"},
        {66, CUnitGroup::kTypeKey, "1/1/4/1001", CUnitVarRead::kTypeKey, "none"},
        {107, CUnitKey::kTypeKey, word, CUnitVarWrite::kTypeKey, "none"},
        {85, CUnitKey::kTypeKey, word, CUnitVarWrite::kTypeKey, "none"},
        {60, CUnitKey::kTypeKey, "none", 0, "none"},
        {61, CUnitKey::kTypeKey, "none", 0, "none"},
        {104, CUnitKey::kTypeKey, "none", 0, "none"},
        {13, CUnitGroup::kTypeKey, "none", 0, "none"},
        {59, CUnitKey::kTypeKey, "none", 0, "none"},
    };
    // Ties this table to kButtonTypes by length. A type added to that list, which the settings
    // test walks, also needs a row here.
    ASSERT_EQ(std::size(cases), std::size(kButtonTypes));
    for (const auto& c : cases) {
        // Names the type in a failure message, since the loop runs the same checks for all rows.
        SCOPED_TRACE(c.type);
        std::unique_ptr<CUnit> unit = TemplateLibrary::Build(c.type);
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->GetTypeKey(), c.rootKey);
        // The limit is 320 by 240 for the unit as built, before anyone resizes it.
        EXPECT_LE(unit->m_width, 320);
        EXPECT_LE(unit->m_height, 240);
        CUnitVar* address = Var(*unit, kAddress);
        EXPECT_EQ(Address(address), c.address);
        // A zero key means that `address` is expected to be null, so it must not be followed.
        if (c.addressKey) {
            EXPECT_EQ(address->GetTypeKey(), c.addressKey);
        }
        EXPECT_EQ(Address(Var(*unit, kLamp)), c.lamp);
        // Every copy of an address starts on it.
        for (CUnit* copy : FindParts(*unit, kAddressCopy))
            EXPECT_EQ(Address(dynamic_cast<CUnitVar*>(copy)), c.address);
        // A key keeps its four slots: released, pressed, press, release.
        if (auto* key = dynamic_cast<CUnitKey*>(unit.get())) {
            // Checked only where the root is a key. The templates with a group or an IF at the
            // root (66, 13 and 110) fail the cast and pass by.
            EXPECT_EQ(key->m_subUnits.size(), 4u);
            EXPECT_NE(key->m_subUnits[0], nullptr);
            // The two looks must exist. What the press and release slots hold is left to the tests
            // that know the type.
            EXPECT_NE(key->m_subUnits[1], nullptr);
        }
    }
}

TEST(ButtonTemplates, KeysRunTheirActionWhenPressed)
{
    const struct
    {
        unsigned type;
        // The class of the unit in slot 2, the one that runs on press.
        uint32_t pressKey;
    } cases[] = {
        {130, CUnitActJump::kTypeKey},   {109, CUnitActWindow::kTypeKey}, {12, CUnitActCall::kTypeKey},  {60, CUnitActBeep::kTypeKey},
        {61, CUnitActLcd::kTypeKey},     {104, CUnitActInputchar::kTypeKey}, {59, CUnitActOpenpassword::kTypeKey}, {107, CUnitVarWrite::kTypeKey},
        {85, CUnitAlterIf::kTypeKey},    {97, CUnitAlterSwitch::kTypeKey},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        std::unique_ptr<CUnit> unit = TemplateLibrary::Build(c.type);
        // A cast to a reference throws when the root is no key, so the test stops here rather than
        // reading slots of something else.
        auto& key = dynamic_cast<CUnitKey&>(*unit);
        ASSERT_EQ(key.m_subUnits.size(), 4u);
        EXPECT_EQ(key.m_subUnits[2]->GetTypeKey(), c.pressKey);
        // With nothing to do on release, the slot still holds a CUnitNop. It is neither null nor
        // left out, which keeps the slot count at four.
        EXPECT_NE(dynamic_cast<CUnitNop*>(key.m_subUnits[3].get()), nullptr);
    }
    // The keypad: sixteen keys, each sending its own code.
    std::unique_ptr<CUnit> pad = TemplateLibrary::Build(13);
    ASSERT_EQ(pad->m_subUnits.size(), 16u);
    // A set drops duplicates, so its size reaches sixteen only if no two keys send the same code.
    std::set<int> codes;
    for (const auto& key : pad->m_subUnits) {
        ASSERT_EQ(key->m_subUnits.size(), 4u);
        // Slot 2 again: the keypad's members have the same layout as a single key template.
        codes.insert(dynamic_cast<CUnitActInputchar&>(*key->m_subUnits[2]).m_value);
        // Both edges are compared as they stand, so a key's position counts in the same
        // coordinates as the pad's own and not from the pad's corner.
        EXPECT_LE(key->m_x + key->m_width, pad->m_x + pad->m_width);
        EXPECT_LE(key->m_y + key->m_height, pad->m_y + pad->m_height);
    }
    EXPECT_EQ(codes.size(), 16u);
    // Five codes are looked up by value; for the others it is enough that they are distinct.
    EXPECT_TRUE(codes.count('0') && codes.count('9') && codes.count(13) && codes.count(27) && codes.count(8));
}

// The selector switch steps through its states: alternative i of the SWITCH
// over the word writes i + 1, the last one 0; the looks follow the word.
TEST(ButtonTemplates, SelectorSwitchStepsThroughItsStates)
{
    std::unique_ptr<CUnit> unit = TemplateLibrary::Build(97);
    auto& key = dynamic_cast<CUnitKey&>(*unit);
    // The press slot holds the SWITCH itself, with one WRITE per alternative.
    auto& step = dynamic_cast<CUnitAlterSwitch&>(*key.m_subUnits[2]);
    ASSERT_TRUE(step.IsBound());
    ASSERT_EQ(step.m_subUnits.size(), 3u);
    // The remainder closes the circle: alternatives 0, 1 and 2 write "1", "2" and "0", so three
    // presses return to the first state.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(dynamic_cast<CUnitVarWrite&>(*step.m_subUnits[i]).m_valueText, std::to_string((i + 1) % 3));
    // Each look: the first state's look while the word is 0, else the look
    // of the word's state.
    for (int look : {0, 1}) {
        // Slots 0 and 1 are the released and the pressed look. Both have to follow the word, or
        // the picture would change state while the key is held.
        auto& turned = dynamic_cast<CUnitAlterIf&>(*key.m_subUnits[size_t(look)]);
        EXPECT_TRUE(turned.IsBound());
        ASSERT_EQ(turned.m_subUnits.size(), 2u);
        // Alternative 0 of the IF is the branch for a word other than 0. Its SWITCH still has
        // three alternatives, one per state.
        auto& shown = dynamic_cast<CUnitAlterSwitch&>(*turned.m_subUnits[0]);
        EXPECT_TRUE(shown.IsBound());
        EXPECT_EQ(shown.m_subUnits.size(), 3u);
        // The other branch must contain the first state's look exactly once.
        EXPECT_EQ(FindParts(*turned.m_subUnits[1], State(0)).size(), 1u);
    }
}

// The increment button writes word + step only while the sum stays within
// the limits.
TEST(ButtonTemplates, IncrementButtonChecksItsLimits)
{
    std::unique_ptr<CUnit> unit = TemplateLibrary::Build(85);
    // The press slot is an IF: alternative 0 writes and alternative 1 does nothing.
    auto& check = dynamic_cast<CUnitAlterIf&>(*unit->m_subUnits[2]);
    // The condition is followed backwards from here: the IF asks the range check, the range check
    // takes the sum, and the sum reads the word.
    auto* range = dynamic_cast<CUnitActRange*>(check.m_bindCondition.variable.Get());
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(range->m_name, kRange);
    auto* sum = dynamic_cast<CUnitActOpteGeneral*>(range->m_bindOperand.variable.Get());
    ASSERT_NE(sum, nullptr);
    EXPECT_EQ(sum->m_operator, CUnitActOpteGeneral::kAdd);
    // The sum starts from the same word that the button writes, here still at the template's
    // address.
    EXPECT_EQ(Address(dynamic_cast<CUnitVar*>(sum->m_bindOperand.variable.Get())), "1/1/4/1000");
    auto& write = dynamic_cast<CUnitVarWrite&>(*check.m_subUnits[0]);
    EXPECT_EQ(write.m_name, kAddress);
    // The value written comes from an action named kStep. The loop further down expects the new
    // step in all parts of that name, so the sum that is checked and the sum that is written
    // cannot drift apart.
    EXPECT_EQ(dynamic_cast<CUnitActOpteGeneral*>(write.m_valueBinding.variable.Get())->m_name, kStep);
    EXPECT_NE(dynamic_cast<CUnitNop*>(check.m_subUnits[1].get()), nullptr);

    SButtonTemplateSettings s = SButtonTemplateSettings::Of(*unit);
    // These three must be present before they are dereferenced; a template without such parts
    // leaves them unset.
    ASSERT_TRUE(s.step && s.upper && s.lower);
    EXPECT_EQ(*s.step, 1);
    // A negative step makes the button count down, which is where the lower limit matters: a word
    // of -6 would give -11, below -10, and the write would be left out.
    s.step = -5, s.upper = 50, s.lower = -10;
    EXPECT_TRUE(s.ApplyTo(*unit));
    for (CUnit* part : FindParts(*unit, kStep))
        EXPECT_EQ(dynamic_cast<CUnitActOpteGeneral&>(*part).m_second, -5);
    // `range` was fetched before ApplyTo. Reading through it relies on the settings being changed
    // inside the existing unit, not in a replacement.
    EXPECT_EQ(range->m_upper, 50);
    EXPECT_EQ(range->m_lower, -10);
}

TEST(ButtonTemplates, BitKeyModesKeepTheWrittenAddress)
{
    std::unique_ptr<CUnit> unit = TemplateLibrary::Build(105);
    auto& key = dynamic_cast<CUnitKey&>(*unit);
    // Kept for the whole loop, because the modes must change this unit in place. Replacing it
    // would leave the pointer dangling and lose the address set below.
    auto* write = dynamic_cast<CUnitVarWrite*>(key.m_subUnits[2].get());
    ASSERT_NE(write, nullptr);
    // Differs from the template's 1000, so a mode change that rebuilt the address from the
    // template would show.
    write->m_addr.SegValue = {42};
    // The rows run in sequence on one key, so each also tests leaving the mode before it. Row
    // three must remove the release WRITE that momentary added, and the last row must bring back
    // the inverse that was dropped after the first.
    const struct
    {
        int mode;
        const char* pressValue;
        bool inverse;
        const char* releaseValue; // null: nothing runs on release
    } cases[] = {
        {kToggle, "0", true, nullptr},
        {kMomentary, "1", false, "0"},
        {kSetOff, "0", false, nullptr},
        {kSetOn, "1", false, nullptr},
        {kToggle, "0", true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // The `true` asks for the bit mode to be read as well; without it the keypad test's kind
        // of call applies, which names no bit key.
        SButtonTemplateSettings s = SButtonTemplateSettings::Of(key, true);
        ASSERT_TRUE(s.bitMode);
        s.bitMode = c.mode;
        s.ApplyTo(key);
        EXPECT_EQ(BitModeOf(key), c.mode);
        // The WRITE the address page edits stays the same unit.
        ASSERT_EQ(key.m_subUnits[2].get(), write);
        EXPECT_EQ(write->m_valueText, c.pressValue);
        EXPECT_EQ(Address(write), "0/0/1/42");
        // Toggling writes the inverse of the bit, which comes from a NOT bound to the WRITE's
        // value. In the other modes the cast gives null and the plain text is what counts.
        auto* inverse = dynamic_cast<CUnitActNot*>(write->m_valueBinding.variable.Get());
        EXPECT_EQ(inverse != nullptr, c.inverse);
        if (inverse) {
            // The NOT reads the bit through a variable of its own, which has to follow to number
            // 42; otherwise the key would invert one bit and write another.
            EXPECT_EQ(Address(dynamic_cast<CUnitVar*>(inverse->m_bindOperand.variable.Get())), "0/0/1/42");
            EXPECT_EQ(write->m_vars.size(), 1u) << "one inverse, the old ones gone";
        } else {
            // Leaving toggle mode must also remove the NOT from the WRITE's own variables, not
            // merely unbind it.
            EXPECT_TRUE(write->m_vars.empty());
        }
        // Null in each mode but momentary, where slot 3 writes "0" to the same bit.
        auto* release = dynamic_cast<CUnitVarWrite*>(key.m_subUnits[3].get());
        EXPECT_EQ(release != nullptr, c.releaseValue != nullptr);
        if (release) {
            EXPECT_EQ(release->m_valueText, c.releaseValue);
            EXPECT_EQ(Address(release), "0/0/1/42");
        }
        // The record reads back to the same mode.
        std::string error;
        // FromBytes returns null on failure and puts the reason in `error`, which the next line
        // prints.
        auto back = CUnitRecord::FromBytes(Bytes(key), CUnitFactory::RecordFactory(), &error);
        ASSERT_NE(back, nullptr) << error;
        EXPECT_EQ(BitModeOf(*back), c.mode);
    }
}

TEST(ButtonTemplates, CopiesOfAnAddressFollowIt)
{
    for (unsigned type : {85u, 97u, 111u, 98u}) {
        SCOPED_TRACE(type);
        std::unique_ptr<CUnit> unit = TemplateLibrary::Build(type);
        CUnitVar* address = Var(*unit, kAddress);
        ASSERT_NE(address, nullptr);
        // Changes only the first part named kAddress, as an edit of the address would; the copies
        // still hold the old number until SyncAddresses runs.
        address->m_addr.SegValue = {77};
        // Types 85 and 97 have no lamp. For 111 and 98 a second number, 88, shows that lamp and
        // address are kept apart.
        if (CUnitVar* lamp = Var(*unit, kLamp))
            lamp->m_addr.SegValue = {88};
        // The result tells whether anything was changed, so the second call on an already matching
        // unit returns false.
        EXPECT_TRUE(SyncAddresses(*unit));
        EXPECT_FALSE(SyncAddresses(*unit)) << "nothing left to copy";
        // Keeps the kind and drops the number: "1/1/4/77" becomes "1/1/4/". Six characters are
        // right because the three leading numbers have one digit each.
        const std::string kind = Address(address).substr(0, 6);
        for (CUnit* copy : FindParts(*unit, kAddressCopy))
            EXPECT_EQ(Address(dynamic_cast<CUnitVar*>(copy)), kind + "77");
        for (CUnit* lamp : FindParts(*unit, kLamp))
            EXPECT_EQ(Address(dynamic_cast<CUnitVar*>(lamp)), kind + "88");
    }
}

// What the dialog reads from a template written back unchanged changes no
// byte; every value it changes reaches every part of its name.
TEST(ButtonTemplates, SettingsReadAndWrittenBackChangeNothing)
{
    for (unsigned type : kButtonTypes) {
        SCOPED_TRACE(type);
        std::unique_ptr<CUnit> unit = TemplateLibrary::Build(type);
        const std::vector<uint8_t> before = Bytes(*unit);
        // The second pass asks for the bit mode even of templates that are no bit keys, and that
        // must not alter them either.
        for (bool bitKey : {false, true}) {
            const SButtonTemplateSettings s = SButtonTemplateSettings::Of(*unit, bitKey, true);
            // False means that nothing was written; the bytes below confirm it independently.
            EXPECT_FALSE(s.ApplyTo(*unit));
            EXPECT_EQ(Bytes(*unit), before);
        }
    }
    const struct
    {
        unsigned type;
        // Plain function pointers are enough because the lambdas in the table capture nothing.
        void (*edit)(SButtonTemplateSettings&);
        void (*check)(CUnit&);
    } cases[] = {
        {130, [](SButtonTemplateSettings& s) { s.screen = 7; },
         [](CUnit& u) { EXPECT_EQ(dynamic_cast<CUnitActJump&>(*u.m_subUnits[2]).m_operand, 7); }},
        {109,
         [](SButtonTemplateSettings& s) {
             // Two settings that land in the same action, so both are changed in one case.
             s.window = 5;
             s.closeWindow = 1;
         },
         [](CUnit& u) {
             auto& w = dynamic_cast<CUnitActWindow&>(*u.m_subUnits[2]);
             EXPECT_EQ(w.m_operand, 5);
             EXPECT_EQ(w.m_mode, 1);
         }},
        {107, [](SButtonTemplateSettings& s) { s.value = "1234"; },
         [](CUnit& u) { EXPECT_EQ(dynamic_cast<CUnitVarWrite&>(*u.m_subUnits[2]).m_valueText, "1234"); }},
        {105, [](SButtonTemplateSettings& s) { s.label = "Pump"; },
         [](CUnit& u) {
             // Both looks carry the caption; changing one alone would make the text jump when the
             // key is pressed.
             const std::vector<CUnit*> labels = FindParts(u, kLabel);
             ASSERT_EQ(labels.size(), 2u) << "released and pressed";
             for (CUnit* label : labels)
                 EXPECT_EQ(dynamic_cast<CUnitText&>(*label).m_text, "Pump");
         }},
        {111, [](SButtonTemplateSettings& s) { s.colors[1].second = 0x123456; },
         [](CUnit& u) {
             // The edit goes to colors[1] and the check looks for kOn, so the case also fixes the
             // place of that colour in the list Of returns.
             const std::vector<CUnit*> on = FindParts(u, kOn);
             ASSERT_EQ(on.size(), 2u) << "the lamp in both looks";
             for (CUnit* look : on)
                 EXPECT_EQ(dynamic_cast<CUnitPaint&>(*look).m_crFill, 0x123456u);
         }},
        {97, [](SButtonTemplateSettings& s) { s.texts[2].second = "Fault"; },
         [](CUnit& u) { EXPECT_EQ(dynamic_cast<CUnitText&>(*FindParts(u, StateText(2)).front()).m_text, "Fault"); }},
        {104, [](SButtonTemplateSettings& s) { s.keyCode = 65; },
         [](CUnit& u) { EXPECT_EQ(dynamic_cast<CUnitActInputchar&>(*u.m_subUnits[2]).m_value, 65); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        std::unique_ptr<CUnit> unit = TemplateLibrary::Build(c.type);
        SButtonTemplateSettings s = SButtonTemplateSettings::Of(*unit, false, true);
        c.edit(s);
        // True requires that the edited value differs from the template's own. A new row needs a
        // value that is not already the default.
        EXPECT_TRUE(s.ApplyTo(*unit));
        c.check(*unit);
        // Reading again must give the edited settings as a whole, which shows that the other
        // values survived the write.
        EXPECT_EQ(SButtonTemplateSettings::Of(*unit, false, true), s);
    }
}

// The keypad's keys keep their own captions and codes whatever the dialog
// writes.
TEST(ButtonTemplates, KeypadKeysKeepTheirOwnCaptionsAndCodes)
{
    std::unique_ptr<CUnit> pad = TemplateLibrary::Build(13);
    // Without the two optional arguments Of reads neither a bit mode nor anything else that must
    // be asked for.
    const SButtonTemplateSettings s = SButtonTemplateSettings::Of(*pad);
    // Unset, because a single caption or code written to all sixteen keys would make them alike.
    EXPECT_FALSE(s.label);
    EXPECT_FALSE(s.keyCode);
    EXPECT_EQ(s.colors.size(), 2u) << "released and pressed, for every key";
}
