/*
 * Checks that text formatting ignores the process locale and that line endings of every kind
 * become CR LF.
 */
#include "platform/WinText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

TEST(WinText, FormatsInTheCLocale)
{
    // Where a decimal-comma locale is installed, switch to it to prove the
    // point; the results must be the same either way.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    // setlocale returns null and changes nothing for a locale that is not installed, so the loop
    // stops at the first one that takes effect.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"}) {
        if (std::setlocale(LC_ALL, name))
            break;
    }
    EXPECT_EQ(CWinText::Format("%.2f|%g|%d|0x%x|%s\\%s.ini", 1.5, 0.25, -7, 255u, "\\Dev", "Xyz"),
              "1.50|0.25|-7|0xff|\\Dev\\Xyz.ini");
    std::setlocale(LC_ALL, saved.c_str());
    // A result of 1001 characters must come back whole.
    const std::string longer(1000, 'a');
    EXPECT_EQ(CWinText::Format("%s%d", longer.c_str(), 5), longer + "5");
    EXPECT_EQ(CWinText::Format("%s", ""), "");
}

TEST(WinText, MakesEveryLineEndingCrLf)
{
    struct SCase
    {
        std::string in;
        std::string out;
    };
    // "\n\r\n\r" holds three endings: a lone LF, a CR LF pair and a lone CR.
    for (const SCase& c : {SCase{"a\nb\n", "a\r\nb\r\n"}, SCase{"a\r\nb", "a\r\nb"}, SCase{"a\rb\r", "a\r\nb\r\n"},
                           SCase{"\n\r\n\r", "\r\n\r\n\r\n"}, SCase{"", ""}, SCase{"\xc4\n", "\xc4\r\n"}}) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(CWinText::ToCrLf(c.in), c.out);
        // Converting twice must not double the CR.
        EXPECT_EQ(CWinText::ToCrLf(CWinText::ToCrLf(c.in)), c.out);
    }
}

} // namespace
