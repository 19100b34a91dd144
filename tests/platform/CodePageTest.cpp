#include "platform/CodePage.h"
#include "platform/PlatformState.h"
#include "platform/TypedText.h"
#include "support/ProgramState.h"

#include <gtest/gtest.h>

#include <iconv.h>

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

// iconv's own answer: the bytes of `in` in code page `to` (empty when it
// refuses them).
std::string Iconv(const char* to, const char* from, const std::string& in)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return "(no converter)";
    std::string out(in.size() * 4 + 16, '\0');
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char* dst = out.data();
    size_t dstLeft = out.size();
    const bool ok = iconv(cd, &src, &srcLeft, &dst, &dstLeft) != size_t(-1)
                    && iconv(cd, nullptr, nullptr, &dst, &dstLeft) != size_t(-1);
    iconv_close(cd);
    out.resize(out.size() - dstLeft);
    return ok ? out : std::string();
}

std::string Utf16(const QString& text)
{
    return std::string(reinterpret_cast<const char*>(text.utf16()), size_t(text.size()) * 2);
}

// Texts of ASCII alone skip iconv where the code page keeps them as they are;
// either way they convert as iconv converts them, in code pages that keep
// ASCII, change it (UTF-16, EBCDIC) or give some of it a meaning of its own
// (the shift sequences of ISO-2022 and UTF-7).
TEST_F(CodePageTest, AsciiTextsConvertAsIconvDoes)
{
    std::string every;
    for (int c = 1; c < 0x80; ++c)
        every += char(c);
    const std::string texts[] = {"", "Korvinel 1.0", every, "~{a~}", "+AGE-", "\x1B$B0!\x1B(B", "\x0E!\x0F", "a\\b~c"};
    for (const char* page : {"GBK", "CP1252", "SHIFT_JIS", "UTF-8", "UTF-16LE", "UTF-7", "ISO-2022-JP",
                             "IBM037"}) {
        SCOPED_TRACE(page);
        ASSERT_TRUE(CCodePage::SetName(page));
        for (const std::string& ascii : texts) {
            SCOPED_TRACE(ascii);
            const QString text = QString::fromLatin1(ascii.data(), qsizetype(ascii.size()));
            const std::string encoded = Iconv(page, "UTF-16LE", Utf16(text));
            if (!ascii.empty() && encoded.empty())
                continue; // the code page has no bytes for it
            EXPECT_EQ(CCodePage::FromQString(text), encoded);
            const std::string decoded = Iconv("UTF-16LE", page, ascii);
            if (ascii.empty() || !decoded.empty())
                EXPECT_EQ(Utf16(CCodePage::ToQString(ascii)), decoded);
        }
    }
    ResetPlatformState();
}

// A typed text converts strictly: the characters the code page lacks are
// named, each once and in the order they come (a surrogate pair as one),
// and nothing is converted then.
TEST_F(CodePageTest, TypedTextNamesTheCharactersTheCodePageLacks)
{
    const struct
    {
        QString text;
        bool ok;
        std::string bytes;
        QString missing;
    } cases[] = {
        {kModel + "ab", true, kModelGbk + "ab", ""},
        {"", true, "", ""},
        {QString::fromUtf8("Pump \xF0\x9F\x98\x80"), false, "", QString::fromUtf8("\xF0\x9F\x98\x80")},
        {QString::fromUtf8("Gr\xC3\xB6\xC3\x9F" "e Gr\xC3\xB6\xC3\x9F" "e"), false, "", QString::fromUtf8("\xC3\xB6\xC3\x9F")},
        {QString(QChar(0xD800)) + "x", false, "", QString(QChar(0xD800))}, // a lone surrogate
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        std::string out = "untouched";
        QString missing = "stale";
        EXPECT_EQ(CTypedText::Encode(c.text, out, missing), c.ok);
        EXPECT_EQ(missing, c.missing);
        EXPECT_EQ(out, c.ok ? c.bytes : std::string("untouched"));
    }
}

// A text cut to fit a count ends between two characters: a cut that would
// split a character of two bytes takes one byte less.
TEST_F(CodePageTest, FitBytesCutsBetweenCharacters)
{
    const std::string water = "\xCB\xAE"; // 水
    const struct
    {
        std::string bytes;
        size_t most;
        size_t fit;
    } cases[] = {
        {"abc", 5, 3},
        {"abcdef", 4, 4},
        {water + water + water, 4, 4},
        {water + water + water, 5, 4},
        {"a" + water + water, 4, 3},
        {"a" + water + water, 5, 5},
        {water, 1, 0},
        {"x\x95\x5c" "y", 2, 1}, // a second byte in the ASCII range
        {"x\x95\x5c" "y", 3, 3},
        {"\xFF\xFF" + water, 3, 2}, // bytes the code page does not read stay countable
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bytes.size() << " bytes, at most " << c.most);
        EXPECT_EQ(CTypedText::FitBytes(c.bytes, c.most), c.fit);
    }
}

// The messages of a refused text: the field as its label reads, the limit
// in bytes or the characters with their code points.
TEST_F(CodePageTest, TypedTextMessages)
{
    std::string into = "kept";
    QString message;
    EXPECT_EQ(CTypedText::Read(QString(200, QChar(0x6C34)), into, 255, "&Source:", &message),
              CTypedText::EResult::TooLong);
    EXPECT_EQ(message, "Source: At most 255 bytes; this text has 400.");
    EXPECT_EQ(into, "kept");
    EXPECT_EQ(CTypedText::Read(QString::fromUtf8("\xC3\xB6 \xF0\x9F\x98\x80"), into, 255, "Name", &message),
              CTypedText::EResult::Missing);
    EXPECT_EQ(message, QString::fromUtf8("Name: The project's code page (GBK) has no characters \"\xC3\xB6\" (U+00F6), "
                                         "\"\xF0\x9F\x98\x80\" (U+1F600)."));
    EXPECT_EQ(CTypedText::Read(QString("a") + QChar(0xD800) + "b", into, 255, "Name", &message),
              CTypedText::EResult::Missing);
    EXPECT_EQ(message, "Name: The project's code page (GBK) has no character U+D800 (half of a surrogate pair).");
    // A zero, where most records and the panel end a text: refused, though
    // the code page has one, and whatever the limit.
    for (const size_t most : {size_t(255), CTypedText::kNoLimit}) {
        EXPECT_EQ(CTypedText::Read(QString("ab") + QChar(0) + "cd", into, most, "&Send:", &message),
                  CTypedText::EResult::Zero);
        EXPECT_EQ(message, "Send: A text cannot hold a zero character (U+0000).");
        EXPECT_EQ(into, "kept");
    }
    // Every other control character is the byte it stands for.
    QString controls;
    std::string controlBytes;
    for (char16_t c = 1; c < 0x20; ++c)
        controls += QChar(c), controlBytes += char(c);
    controls += QChar(0x7F), controlBytes += '\x7F';
    EXPECT_EQ(CTypedText::Read(controls, into, 255, "Send"), CTypedText::EResult::Taken);
    EXPECT_EQ(into, controlBytes);
    into = "kept";
    // Shown as it was: kept, even past the limit or unreadable.
    into = std::string(300, 'x');
    EXPECT_EQ(CTypedText::Read(QString(300, 'x'), into, 255, "Name"), CTypedText::EResult::Kept);
    into = "\xFF";
    EXPECT_EQ(CTypedText::Read(CCodePage::ToQString(into), into, 255, "Name"), CTypedText::EResult::Kept);
    EXPECT_EQ(into, "\xFF");
    EXPECT_EQ(CTypedText::Read(kModel, into, 4, "Name"), CTypedText::EResult::Taken);
    EXPECT_EQ(into, kModelGbk);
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
