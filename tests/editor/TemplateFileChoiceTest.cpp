/*
 * Pins down how a template type is named, packed into a code with its version, and picked in a
 * list, and how dialog text is parsed. A type either has a fixed name or takes it from a string
 * id, with id 0 marking the fixed and unnamed ones. The functions are static, and only the
 * translated names depend on shared state, the current language library.
 */
#include "editor/TemplateFileChoice.h"
#include "inhouse/LanguageLibrary.h"

#include <gtest/gtest.h>

namespace {

TEST(TemplateFileChoiceTest, TypeListHasEveryTypeInOrder)
{
    // Fixed names keep their exact spelling; the two unnamed types stay
    // empty; repeated names come from the same string.
    const struct
    {
        int type;
        const char* name;
    } fixed[] = {{105, "BitButtonEx2"}, {114, "DynaTextAccordToValueEx"}, {119, "RA85 DataInputEx"},
                 {139, "XYTrend_PickSave"}, {144, "TimeTrend"}, {151, "HistroyEventEx"},
                 {163, "AlarmDataBaseItem"}, {79, ""}, {115, ""}};
    for (const auto& c : fixed) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(CTemplateFileChoice::TypeStringId(c.type), 0u);
        EXPECT_EQ(CTemplateFileChoice::TypeName(c.type), QString::fromLatin1(c.name));
    }
    const struct
    {
        int type;
        unsigned id;
    } strings[] = {{0, 57766}, {6, 202}, {30, 7}, {53, 57873}, {78, 57816}, {80, 377}, {83, 57769},
                   {104, 409}, {138, 57972}, {149, 58065}, {155, 58088}, {160, 58112}};
    for (const auto& c : strings) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(CTemplateFileChoice::TypeStringId(c.type), c.id);
    }
    EXPECT_EQ(CTemplateFileChoice::TypeStringId(83), CTemplateFileChoice::TypeStringId(3));
    // Without a language library the translated names still say which type they are.
    const CLanguageLibrary* previous = CLanguageLibrary::SetCurrent(nullptr);
    EXPECT_EQ(CTemplateFileChoice::TypeName(12), "Template type 12");
    CLanguageLibrary::SetCurrent(previous);
    // Types run from 0 to 163; outside that range the name is empty, without the fallback text.
    EXPECT_EQ(CTemplateFileChoice::TypeName(164), "");
    EXPECT_EQ(CTemplateFileChoice::TypeName(-1), "");
}

TEST(TemplateFileChoiceTest, CodeSplitSelectionAndBack)
{
    const struct
    {
        // The low 16 bits hold the type, unsigned, and the high 16 the version, signed, so -1
        // splits into 0xFFFF and -1. Types above 163 select entry 163.
        int32_t code;
        int type, version, selection;
    } cases[] = {
        {-1, 0xFFFF, -1, 163},                  // built-in unit: the last entry
        {2 * 65536 + 30, 30, 2, 30},
        {0x7FFF0000 + 144, 144, 0x7FFF, 144},   // unversioned
        {163, 163, 0, 163},
        {164, 164, 0, 163},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(CTemplateFileChoice::TypeOfCode(c.code), c.type);
        EXPECT_EQ(CTemplateFileChoice::VersionOfCode(c.code), c.version);
        EXPECT_EQ(CTemplateFileChoice::InitialSelection(c.type), c.selection);
    }
    EXPECT_EQ(CTemplateFileChoice::CodeOf(2, 30), 2 * 65536 + 30);
    EXPECT_EQ(CTemplateFileChoice::CodeOf(0, 79), 79);
    EXPECT_EQ(CTemplateFileChoice::CodeOf(-1, 5), static_cast<int32_t>(0xFFFF0005u));
}

TEST(TemplateFileChoiceTest, LeadingIntegerOfAText)
{
    const struct
    {
        // A sign counts only directly before a digit, and 4294967295 wraps to -1 in 32 bits.
        const char* text;
        int value;
    } cases[] = {{"2", 2}, {"  42", 42}, {"-1", -1}, {"+7", 7}, {"12ab", 12}, {"abc", 0}, {"", 0},
                 {"- 3", 0}, {"3 4", 3}, {"\t9", 9}, {"4294967295", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CTemplateFileChoice::LeadingInt(QString::fromLatin1(c.text)), c.value);
    }
}

TEST(TemplateFileChoiceTest, FilterPairsBecomeQtFilters)
{
    // Label and pattern alternate between bars; patterns already in the label are not repeated.
    EXPECT_EQ(CTemplateFileChoice::QtFilter("Unit template files (*.dvt)|*.dvt||"), "Unit template files (*.dvt)");
    EXPECT_EQ(CTemplateFileChoice::QtFilter("Templates|*.stp;*.STP|All|*.*||"), "Templates (*.stp *.STP);;All (*.*)");
    EXPECT_EQ(CTemplateFileChoice::QtFilter(""), "");
}

} // namespace
