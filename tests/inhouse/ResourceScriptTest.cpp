/*
 * Parses small scripts and checks the menus and toolbars they produce, then runs a table of broken
 * scripts against the start of the expected message. Parse files its results by number in two
 * maps, Menus and ToolBars, and a failed Parse leaves the earlier contents alone. Load does the
 * same from a file and names the file it cannot read.
 */
#include "inhouse/ResourceScript.h"

#include <gtest/gtest.h>

namespace {

TEST(ResourceScript, ReadsMenusAndToolbars)
{
    // Covers the freedoms of the format in one script: keywords in lower case, comments after ;
    // and #, and picture names with or without quotes.
    const char* text =
        "; comment\n"
        "menu 127\n"
        "  POPUP \"&File\"   # another comment\n"
        "    MENUITEM 57600 \"&New\\tCtrl+N\"\n"
        "    SEPARATOR\n"
        "    POPUP \"More\"\n"
        "      MENUITEM 1 \"Say \\\"hi\\\" \\\\ there\"\n"
        "    END\n"
        "  END\n"
        "END\n"
        "TOOLBAR 9\n"
        "  BUTTON 57600 new\n"
        "  SEPARATOR\n"
        "  BUTTON 57601 \"A b\"\n"
        "END\n";
    CResourceScript script;
    std::string error;
    ASSERT_TRUE(script.Parse(text, &error)) << error;
    ASSERT_EQ(script.Menus().count(127), 1u);
    const SMenuItem& menu = script.Menus().at(127);
    ASSERT_EQ(menu.children.size(), 1u);
    const SMenuItem& file = menu.children[0];
    EXPECT_EQ(file.kind, SMenuItem::EKind::Popup);
    EXPECT_EQ(file.text, "&File");
    ASSERT_EQ(file.children.size(), 3u);
    EXPECT_EQ(file.children[0].id, 57600u);
    EXPECT_EQ(file.children[0].text, "&New\tCtrl+N");
    EXPECT_EQ(file.children[1].kind, SMenuItem::EKind::Separator);
    EXPECT_EQ(file.children[2].children[0].text, "Say \"hi\" \\ there");
    // Commands walks down into sub-menus in order and leaves out popups and separators, so the
    // entry inside "More" follows 57600.
    EXPECT_EQ(menu.Commands(), (std::vector<unsigned>{57600, 1}));
    ASSERT_NE(menu.FindCommand(1), nullptr);
    EXPECT_EQ(menu.FindCommand(2), nullptr);

    const SToolBarResource& bar = script.ToolBars().at(9);
    ASSERT_EQ(bar.buttons.size(), 3u);
    EXPECT_EQ(bar.buttons[0].icon, "new");
    // A separator takes a place among the buttons with id 0. HasCommand must therefore deny 0, and
    // a script may not use it as a command id.
    EXPECT_EQ(bar.buttons[1].id, 0u);
    EXPECT_EQ(bar.buttons[2].icon, "A b");
    EXPECT_TRUE(bar.HasCommand(57601));
    EXPECT_FALSE(bar.HasCommand(0));
}

struct SBadScript
{
    const char* text;
    const char* errorStart; // the message begins with the line of the fault
};

class ResourceScriptErrors : public testing::TestWithParam<SBadScript>
{
};

TEST_P(ResourceScriptErrors, RefusedWithTheLineAndNothingKept)
{
    CResourceScript script;
    // A good script goes first, so that there is something a failed Parse could wrongly discard.
    ASSERT_TRUE(script.Parse("MENU 1\nMENUITEM 5 \"x\"\nEND\n"));
    std::string error;
    EXPECT_FALSE(script.Parse(GetParam().text, &error));
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // test for the beginning of the message.
    EXPECT_EQ(error.rfind(GetParam().errorStart, 0), 0u) << error;
    // The earlier resources stay as they were.
    EXPECT_EQ(script.Menus().count(1), 1u);
}

const SBadScript kBadScripts[] = {
    {"MENU\n", "line 2: expected a menu number"},
    {"MENU x\n", "line 1: expected a menu number"},
    {"MENU 1\n POPUP \"a\"\n", "line 3: END missing"},
    {"MENU 1\n MENUITEM 5\nEND", "line 3: expected the item's text"},
    {"MENU 1\n MENUITEM 0 \"zero\"\nEND", "line 2: command id 0"},
    {"MENU 1\n MENUITEM 5 \"open\nEND", "line 2: a text runs past"},
    {"MENU 1\n MENUITEM 5 \"bad \\q\"\nEND", "line 2: unknown escape"},
    {"MENU 1\n MENUITEM 5 \"no end", "line 2: a text has no closing quote"},
    {"MENU 1\nEND\nMENU 1\nEND\n", "line 3: menu 1 is defined twice"},
    {"TOOLBAR 2\nEND\nTOOLBAR 2\nEND\n", "line 3: toolbar 2 is defined twice"},
    {"TOOLBAR 2\n BUTTON 7\nEND\n", "line 3: expected the button's picture"},
    {"TOOLBAR 2\n MENUITEM 7 \"x\"\nEND\n", "line 2: expected BUTTON"},
    {"DIALOG 3\n", "line 1: expected MENU or TOOLBAR"},
    {"MENU 99999999999\n", "line 1: the number 99999999999 is too large"},
    {"MENU 1\n POPUP \"1\" POPUP \"2\" POPUP \"3\" POPUP \"4\" POPUP \"5\" POPUP \"6\" POPUP \"7\" POPUP \"8\"",
     "line 2: pop-ups are nested too deeply"},
};

INSTANTIATE_TEST_SUITE_P(All, ResourceScriptErrors, testing::ValuesIn(kBadScripts));

TEST(ResourceScript, MissingFileNamesIt)
{
    CResourceScript script;
    std::string error;
    EXPECT_FALSE(script.Load("/nonexistent/Menus.txt", &error));
    EXPECT_NE(error.find("/nonexistent/Menus.txt"), std::string::npos);
}

} // namespace
