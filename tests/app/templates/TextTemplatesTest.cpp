// The text templates as the library builds them: each type is made of the
// parts its plug-in looks for, reads the panel's own memory by default, and
// its download record carries the address and the settings it was built
// with.

#include "app/templates/TemplateLibrary.h"
#include "inhouse/templates/TemplateParts.h"
#include "inhouse/templates/TextParts.h"
#include "model/AppServices.h"
#include "model/Pic.h"
#include "model/UnitGroup.h"
#include "support/RecordBytes.h"
#include "support/TemplateRecords.h"
#include "units/actions/UnitActInput.h"
#include "units/actions/UnitActInputdata.h"
#include "units/actions/UnitActPassword.h"
#include "units/actions/UnitActRange.h"
#include "units/actions/UnitActRtc.h"
#include "units/data/UnitAlterIf.h"
#include "units/data/UnitAlterSwitch.h"
#include "units/data/UnitArray.h"
#include "units/data/UnitKey.h"
#include "units/data/UnitText.h"
#include "units/data/UnitVarRead.h"
#include "units/data/UnitVarWrite.h"

#include "units/shapes/UnitPaintRect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace recordbytes;
using namespace TextParts;
using namespace templatetest;

namespace {

// What a row expects of its variable's m_addr: kind is compared with UnitType, object with
// ObjectType, number with the one entry of SegValue and count with RegNumber.
struct SAddress
{
    uint8_t kind;   // access kind
    uint8_t object; // area of the panel's own memory: 0 bits, 1 words, 2 word blocks
    uint32_t number;
    int32_t count;
};

// One row of kTypes. The family test builds the unit from type, hands it to parts, then looks up
// addressPart and checks its address, first in the variable and then in the compiled record.
struct SType
{
    unsigned type;
    const char* addressPart; // the variable the dialog's address page edits; null: none
    SAddress address;
    // An exact count, so both a lost variable and an extra one at that address fail.
    int addressesInRecord;   // variables of the record at that address
    // Runs before the address checks. A failed ASSERT inside it leaves only this function, so the
    // test still goes on to the address.
    std::function<void(CUnit&)> parts;
};

// kWord is the single word 300, kString the eight registers from 320. Rows that share one of these
// are separate units, each built and checked on its own.
constexpr SAddress kWord{VAR_KIND_REG, 1, 300, 1};
constexpr SAddress kString{VAR_KIND_REGS, 2, 320, 8};

// The display a look shows: the look itself, or the display in its frame
// (a group of the frame rectangle and the display inside it).
CUnitText* LookText(CUnit* look)
{
    if (auto* text = dynamic_cast<CUnitText*>(look))
        return text;
    // A framed look must hold exactly two units in this order, rectangle first and display second;
    // any other shape gives null, which callers report as a missing display.
    if (!dynamic_cast<CUnitGroup*>(look) || look->m_subUnits.size() != 2)
        return nullptr;
    auto* frame = dynamic_cast<CUnitPaintRect*>(look->m_subUnits[0].get());
    auto* text = dynamic_cast<CUnitText*>(look->m_subUnits[1].get());
    if (!frame || !text)
        return nullptr;
    // These checks don't stop the function: a frame of the wrong size is reported and the display
    // is still returned. The frame fills the whole group, while the display must lie strictly
    // inside its left and right edges.
    EXPECT_EQ(std::make_pair(frame->m_width, frame->m_height), std::make_pair(look->m_width, look->m_height));
    EXPECT_TRUE(text->m_x > frame->m_x && text->m_x + text->m_width < frame->m_x + frame->m_width)
        << "the display inside its frame";
    return text;
}

// The shape the input types share: a key whose units are, in order, the released look, the pressed
// look and two units it runs. What units 2 and 3 must be differs by type, so the rows check those
// themselves.
void ExpectInput(CUnit& unit, bool framed = false)
{
    auto* key = dynamic_cast<CUnitKey*>(&unit);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->m_name, kKey);
    ASSERT_EQ(key->m_subUnits.size(), 4u) << "released, pressed and two units the key runs";
    // Works both ways: with framed false, a released look that is a group fails too, although
    // LookText would accept it.
    EXPECT_EQ(dynamic_cast<CUnitGroup*>(key->m_subUnits[0].get()) != nullptr, framed);
    auto* display = LookText(key->m_subUnits[0].get());
    auto* pressed = LookText(key->m_subUnits[1].get());
    ASSERT_NE(display, nullptr);
    ASSERT_NE(pressed, nullptr);
    EXPECT_EQ(display->m_name, kDisplay);
    EXPECT_EQ(pressed->m_name, kPressed);
    EXPECT_TRUE(display->IsDisplay());
    EXPECT_TRUE(pressed->IsDisplay());
    EXPECT_NE(pressed->m_backColor, display->m_backColor) << "the pressed look shows";
    const CUnit& look = *key->m_subUnits[0];
    // The key is as large as its released look, frame included where there is one.
    EXPECT_EQ(std::make_pair(key->m_width, key->m_height), std::make_pair(look.m_width, look.m_height));
}

// The table serves both tests: the first builds and checks each row, the second takes it as the
// list of the family's types. A new text type therefore needs a row here.
const SType kTypes[] = {
    {116, kValue, kWord, 1,
     [](CUnit& u) {
         auto* text = dynamic_cast<CUnitText*>(&u);
         ASSERT_NE(text, nullptr);
         EXPECT_EQ(text->m_kind, CUnitText::KindNumber);
         EXPECT_EQ(text->DownloadTypeCode(), CUnitText::CodeNumberDisplay);
     }},
    {117, kValue, kWord, 2,
     [](CUnit& u) {
         auto* text = dynamic_cast<CUnitText*>(&u);
         ASSERT_NE(text, nullptr);
         auto* colours = Part<CUnitArray>(u, kColors);
         ASSERT_NE(colours, nullptr);
         // The colour choice is a chain: the text takes its colour from the array, the array's
         // index comes from the range unit, and the range unit judges the variable kLimitValue.
         // Comparing the pointers proves that the links join these very parts and not copies.
         EXPECT_EQ(text->m_bindTextColor.variable, colours);
         EXPECT_EQ(colours->m_elementKind, CUnitArrayBase::KindColor);
         ASSERT_EQ(colours->m_items.size(), 2u);
         auto* limits = Part<CUnitActRange>(u, kLimits);
         ASSERT_NE(limits, nullptr);
         EXPECT_EQ(colours->m_indexBinding.variable, limits);
         EXPECT_EQ(limits->m_bindOperand.variable, Part<CUnitVarRead>(u, kLimitValue));
     }},
    {102, kValue, {VAR_KIND_REG, 1, 310, 1}, 1,
     [](CUnit& u) {
         ASSERT_NE(dynamic_cast<CUnitGroup*>(&u), nullptr);
         ASSERT_EQ(u.m_subUnits.size(), 4u);
         // Row i shows word 310 + i, so the four rows read 310, 311, 312 and 313 and stand one row
         // height apart. Only the first holds 310, which is why the record is expected to contain
         // that address once.
         for (size_t i = 0; i < 4; ++i) {
             auto* row = dynamic_cast<CUnitText*>(u.m_subUnits[i].get());
             ASSERT_NE(row, nullptr);
             auto* var = dynamic_cast<CUnitVar*>(row->m_bindValue.variable.Get());
             ASSERT_NE(var, nullptr);
             EXPECT_EQ(var->m_addr.SegValue[0], 310 + i) << "consecutive words";
             EXPECT_EQ(row->m_y, int(i) * row->m_height);
         }
     }},
    {118, kValue, kString, 1,
     [](CUnit& u) {
         auto* text = dynamic_cast<CUnitText*>(&u);
         ASSERT_NE(text, nullptr);
         EXPECT_EQ(text->DownloadTypeCode(), CUnitText::CodeStringDisplay);
         // The width is 16 for the eight registers of kString.
         EXPECT_EQ(text->m_textWidth, 16);
     }},
    {108, kValue, kWord, 3,
     [](CUnit& u) {
         ExpectInput(u, true);
         EXPECT_NE(dynamic_cast<CUnitActInputdata*>(u.m_subUnits[2].get()), nullptr);
         auto* limits = dynamic_cast<CUnitActRange*>(u.m_subUnits[3].get());
         ASSERT_NE(limits, nullptr);
         // The limits must judge the same variable that the unit names kTarget, so the range
         // applies to the value being entered.
         EXPECT_EQ(limits->m_bindOperand.variable, Part<CUnitVar>(u, kTarget));
     }},
    {119, kValue, kWord, 3, [](CUnit& u) { ExpectInput(u, true); }},
    {121, kValue, kString, 3,
     [](CUnit& u) {
         ExpectInput(u);
         auto* input = dynamic_cast<CUnitActInput*>(u.m_subUnits[2].get());
         ASSERT_NE(input, nullptr);
         EXPECT_EQ(input->m_bindOperand.variable, Part<CUnitVar>(u, kTarget));
     }},
    {122, kValue, kString, 3, [](CUnit& u) { ExpectInput(u); }},
    {103, kValue, kString, 3, [](CUnit& u) { ExpectInput(u); }},
    {26, kValue, {VAR_KIND_REGS, 2, 330, 4}, 3,
     [](CUnit& u) {
         ExpectInput(u);
         EXPECT_EQ(Part<CUnitText>(u, kDisplay)->m_displayMode, CUnitText::ModePassword);
         auto* level = dynamic_cast<CUnitActPassword*>(u.m_subUnits[2].get());
         ASSERT_NE(level, nullptr);
         EXPECT_EQ(level->m_operand, 1);
     }},
    {112, nullptr, {}, 0,
     [](CUnit& u) {
         // Plain text has no variable: IsDisplay is false, and the null addressPart ends this
         // type's checks before the address and the record.
         auto* text = dynamic_cast<CUnitText*>(&u);
         ASSERT_NE(text, nullptr);
         EXPECT_FALSE(text->IsDisplay());
         EXPECT_EQ(text->m_text, "Text");
     }},
    {113, kCondition, {VAR_KIND_BIT, 0, 300, 1}, 1,
     [](CUnit& u) {
         auto* texts = dynamic_cast<CUnitAlterIf*>(&u);
         ASSERT_NE(texts, nullptr);
         EXPECT_TRUE(texts->IsBound());
         ASSERT_EQ(texts->m_subUnits.size(), 2u);
         // The order of the two texts matters: "ON" is the first.
         EXPECT_EQ(static_cast<CUnitText*>(texts->m_subUnits[0].get())->m_text, "ON");
     }},
    {114, kCondition, {VAR_KIND_REG, 1, 340, 1}, 1,
     [](CUnit& u) {
         auto* texts = dynamic_cast<CUnitAlterSwitch*>(&u);
         ASSERT_NE(texts, nullptr);
         EXPECT_TRUE(texts->IsBound());
         EXPECT_EQ(texts->m_subUnits.size(), 3u);
     }},
    {10, kCondition, {VAR_KIND_REG, 1, 341, 1}, 1,
     [](CUnit& u) { EXPECT_NE(dynamic_cast<CUnitAlterSwitch*>(&u), nullptr); }},
    {16, kOptionValue, {VAR_KIND_REG, 1, 342, 1}, 3,
     [](CUnit& u) {
         ASSERT_EQ(u.m_subUnits.size(), 3u);
         // Unit 2 of each key, the first after its two looks, does the writing. Options 0, 1 and 2
         // write the texts "0", "1" and "2", which also accounts for the three uses of word 342
         // expected in the record.
         for (size_t i = 0; i < 3; ++i) {
             auto* key = dynamic_cast<CUnitKey*>(u.m_subUnits[i].get());
             ASSERT_NE(key, nullptr);
             auto* write = dynamic_cast<CUnitVarWrite*>(key->m_subUnits[2].get());
             ASSERT_NE(write, nullptr);
             EXPECT_EQ(write->m_valueText, std::to_string(i)) << "each option writes its own value";
         }
     }},
    {69, kValue, {VAR_KIND_REG, 1, 350, 1}, 1,
     [](CUnit& u) { EXPECT_EQ(Part<CUnitText>(u, kDisplay)->m_timeFormat, 5); }},
    {93, kValue, {VAR_KIND_REG, 1, 350, 1}, 1,
     [](CUnit& u) {
         EXPECT_EQ(Part<CUnitText>(u, kDisplay)->m_displayMode, CUnitText::ModeDateTime);
         // Shown framed by a key that takes no touch and no panel key.
         auto* key = dynamic_cast<CUnitKey*>(&u);
         ASSERT_NE(key, nullptr);
         EXPECT_EQ(key->m_touchArea, 0);
         EXPECT_EQ(key->m_keyCode, 255);
         ASSERT_FALSE(key->m_subUnits.empty());
         // LookText sees through a frame, so this holds whether the look is the display itself or
         // a group around it, as long as it is the very unit named kDisplay.
         EXPECT_EQ(LookText(key->m_subUnits[0].get()), Part<CUnitText>(u, kDisplay));
     }},
    {70, kValue, {VAR_KIND_REG, 1, 350, 1}, 2,
     [](CUnit& u) {
         ExpectInput(u);
         EXPECT_NE(dynamic_cast<CUnitActRtc*>(u.m_subUnits[2].get()), nullptr);
     }},
};

} // namespace

// Goes from the built unit to its bytes: library entry, size, parts, the variable's address, and
// last the compiled record. SCOPED_TRACE puts the type number into each failure, as all rows share
// these lines.
TEST(TextTemplates, EveryTypeIsMadeOfItsPartsAndReadsThePanelsOwnMemory)
{
    for (const SType& t : kTypes) {
        SCOPED_TRACE(t.type);
        std::unique_ptr<CUnit> unit = TemplateLibrary::Build(t.type);
        ASSERT_NE(unit, nullptr);
        const TemplateLibrary::SEntry* entry = TemplateLibrary::FindByType(t.type);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->family, TemplateLibrary::EFamily::Texts);
        // Fits the smallest panel.
        EXPECT_LE(unit->m_width, 320);
        EXPECT_LE(unit->m_height, 240);
        t.parts(*unit);
        if (!t.addressPart)
            continue;
        auto* var = Part<CUnitVar>(*unit, t.addressPart);
        ASSERT_NE(var, nullptr);
        EXPECT_EQ(var->m_addr.IsOut, 0);
        EXPECT_EQ(var->m_addr.ComNO, -1);
        EXPECT_EQ(var->m_addr.UnitType, t.address.kind);
        EXPECT_EQ(var->m_addr.ObjectType, t.address.object);
        // Comparing the whole vector also demands that the address has one segment and no more.
        EXPECT_EQ(var->m_addr.SegValue, std::vector<uint32_t>{t.address.number});
        EXPECT_EQ(var->m_addr.RegNumber, t.address.count);
        // The address reaches the panel in every variable that holds it,
        // through the compile steps of a screen.
        const Bytes record = Compiled(*unit);
        // The expected bytes are, in order, the data type code, the area, the number, 32 one bits
        // and the register count; for kString that means area 2, number 320 and count 8. The type
        // code comes from the built variable, so the table doesn't set it.
        const Bytes address = B(DownloadDataTypeCode(var->m_addr.DataType), t.address.object) + U32(t.address.number) +
                              U32(0xFFFFFFFF) + U16(uint16_t(t.address.count));
        EXPECT_EQ(Occurrences(record, address), t.addressesInRecord);
    }
}

// Compares the library's list with kTypes in both directions. A text entry with a file must have a
// row, an entry of another family must have none, and a text entry without a file may go either
// way.
TEST(TextTemplates, OnlyTheFamilysTypesAreBuiltHere)
{
    for (const TemplateLibrary::SEntry& entry : TemplateLibrary::Entries()) {
        const bool listed = std::any_of(std::begin(kTypes), std::end(kTypes), [&](const SType& t) { return t.type == entry.type; });
        if (entry.family == TemplateLibrary::EFamily::Texts && entry.file) {
            EXPECT_TRUE(listed) << entry.type;
        } else if (entry.family != TemplateLibrary::EFamily::Texts) {
            EXPECT_FALSE(listed) << entry.type;
        }
    }
}
