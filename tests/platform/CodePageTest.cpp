#include "platform/CodePage.h"
#include "platform/PlatformState.h"
#include "support/ProgramState.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

class CodePageTest : public CProgramStateTest
{
protected:
};

const std::string kModelGbk = "\xc4\xa3\xd0\xcd"; // "模型"
const QString kModel = QString::fromUtf8("\xe6\xa8\xa1\xe5\x9e\x8b");

TEST_F(CodePageTest, RoundTripsGbkAsciiEmptyAndNul)
{
    EXPECT_EQ(CCodePage::Name(), "GBK");
    struct SCase
    {
        std::string bytes;
        QString text;
    };
    for (const SCase& c : {SCase{kModelGbk, kModel}, SCase{"Korvinel 1.0", "Korvinel 1.0"}, SCase{"", ""},
                           SCase{std::string("a\0b", 3), QString::fromUtf16(u"a\0b", 3)},
                           SCase{"\x80", QString::fromUtf8("\xe2\x82\xac")}, // the euro sign of code page 936
                           SCase{"x\x95\x5c", QString::fromUtf8("x\xe6\x98\x9e")}}) {
        SCOPED_TRACE(c.text.toStdString());
        QString text;
        std::string error;
        ASSERT_TRUE(CCodePage::Decode(c.bytes, text, &error)) << error;
        EXPECT_EQ(text, c.text);
        std::string bytes;
        ASSERT_TRUE(CCodePage::Encode(c.text, bytes, &error)) << error;
        EXPECT_EQ(bytes, c.bytes);
        bool ok = false;
        EXPECT_EQ(CCodePage::ToQString(c.bytes, &ok), c.text);
        EXPECT_TRUE(ok);
        EXPECT_EQ(CCodePage::FromQString(c.text, &ok), c.bytes);
        EXPECT_TRUE(ok);
    }
}

TEST_F(CodePageTest, LongTextGrowsTheBuffer)
{
    std::string bytes;
    QString text;
    for (int i = 0; i < 5000; ++i) {
        bytes += kModelGbk + "ab";
        text += kModel + "ab";
    }
    EXPECT_EQ(CCodePage::ToQString(bytes), text);
    EXPECT_EQ(CCodePage::FromQString(text), bytes);
}

TEST_F(CodePageTest, BadBytesAreReportedNeverDropped)
{
    struct SCase
    {
        std::string bytes;
        const char* error;
        QString lenient;
    };
    const QString r(QChar(0xFFFD));
    for (const SCase& c : {SCase{"\xff", "byte 0xFF at offset 0 is not valid GBK", r},
                           SCase{"ab\xc4", "byte 0xC4 at offset 2 is not valid GBK", "ab" + r}, // cut character
                           SCase{"a\xff" "b" + kModelGbk, "byte 0xFF at offset 1", "a" + r + "b" + kModel},
                           SCase{"\xff\xff", "byte 0xFF at offset 0", r + r}}) {
        SCOPED_TRACE(c.error);
        QString text;
        std::string error;
        EXPECT_FALSE(CCodePage::Decode(c.bytes, text, &error));
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        bool ok = true;
        EXPECT_EQ(CCodePage::ToQString(c.bytes, &ok), c.lenient);
        EXPECT_FALSE(ok);
    }
}

TEST_F(CodePageTest, UnencodableCharactersAreReportedAndBecomeQuestionMarks)
{
    struct SCase
    {
        QString text;
        const char* error;
        std::string lenient;
    };
    const QString thai = QString::fromUtf8("\xe0\xb8\x81");
    const QString smile = QString::fromUtf8("\xf0\x9f\x98\x80");
    const QString lone(QChar(0xD800));
    for (const SCase& c : {SCase{thai, "character U+0E01 at position 0 has no GBK code", "?"},
                           SCase{"a" + smile + "b", "character U+1F600 at position 1", "a?b"},
                           SCase{kModel + lone, "character U+D800 at position 2", kModelGbk + "?"},
                           SCase{lone + "x", "character U+D800 at position 0", "?x"}}) {
        SCOPED_TRACE(c.error);
        std::string bytes;
        std::string error;
        EXPECT_FALSE(CCodePage::Encode(c.text, bytes, &error));
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        bool ok = true;
        EXPECT_EQ(CCodePage::FromQString(c.text, &ok), c.lenient);
        EXPECT_FALSE(ok);
    }
}

TEST_F(CodePageTest, SettingNamesTheCodePageAndRefusesUnknownOnes)
{
    std::string error;
    EXPECT_FALSE(CCodePage::SetName("NO-SUCH-CODEPAGE", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(CCodePage::Name(), "GBK");
    EXPECT_EQ(CCodePage::ToQString(kModelGbk), kModel);

    ASSERT_TRUE(CCodePage::SetName("UTF-8"));
    EXPECT_EQ(CCodePage::ToQString(kModel.toUtf8().toStdString()), kModel);
    // Another thread's converters follow the change too.
    QString seen;
    std::thread([&] { seen = CCodePage::ToQString("\xe6\xa8\xa1"); }).join();
    EXPECT_EQ(seen, kModel.left(1));

    ResetPlatformState(); // on purpose: the start-up code page comes back
    EXPECT_EQ(CCodePage::Name(), "GBK");
    EXPECT_EQ(CCodePage::FromQString(kModel), kModelGbk);
}

TEST_F(CodePageTest, ThreadsConvertAtOnce)
{
    std::vector<std::thread> threads;
    std::vector<int> good(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 500; ++i)
                good[t] += CCodePage::ToQString(kModelGbk) == kModel && CCodePage::FromQString(kModel) == kModelGbk;
        });
    }
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(good, std::vector<int>(4, 500));
}

} // namespace
