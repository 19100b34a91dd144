// Texts typed into the pages opened by the program's sheet service, in the
// bytes of the project's code page (GBK here): a text past its field's limit
// in bytes, or with characters the code page lacks, is refused with a
// message naming the field and the limit or the characters, the sheet
// stays open and the unit as it was; a text at the limit is kept exactly,
// through the project record and into the panel's record.

#include "SheetDriver.h"

#include "model/PanelSettings.h"
#include "model/UnitCompileContext.h"
#include "support/RecordBytes.h"
#include "units/RecordReadBack.h"
#include "units/actions/UnitActCode.h"
#include "units/actions/UnitActComsend.h"
#include "units/actions/UnitActCopyFile.h"
#include "units/actions/UnitActDataAssign.h"
#include "units/actions/UnitActEnumerate.h"
#include "units/actions/UnitActFileOpA.h"
#include "units/actions/ui/ActionPages.h"
#include "units/data/UnitExplorer.h"
#include "units/data/UnitLog.h"
#include "units/data/UnitText.h"
#include "units/data/UnitTimeChart.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QPlainTextEdit>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

using namespace sheettest;

// Named: the test programs build their files together in batches.
namespace pagetexts {

class PageTextLimitsTest : public SheetTest
{
protected:
    void SetUp() override
    {
        RegisterActionPages();
        RegisterDataPages();
        RegisterShapePages();
        SheetTest::SetUp();
    }
};

// 水 (U+6C34): two bytes in GBK.
const QString kWater = QString(QChar(0x6C34));
const std::string kWaterGbk = "\xCB\xAE";

QString Times(const QString& s, int n) { return s.repeated(n); }
std::string Times(const std::string& s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

template <class T> std::function<std::unique_ptr<CUnit>()> Make() { return [] { return std::make_unique<T>(); }; }

// A time chart with one curve, shown first on its page.
std::unique_ptr<CUnit> ChartWithACurve()
{
    auto chart = std::make_unique<CUnitTimeChart>();
    chart->m_x = 10, chart->m_y = 10, chart->m_width = 200, chart->m_height = 120;
    chart->CommitGeometry();
    chart->AddCurve(0x0000FF, false);
    return chart;
}

std::string CurveName(const CUnit& u)
{
    const auto& name = dynamic_cast<const CUnitTimeChart&>(u).m_curves.at(0)->name;
    return std::string(reinterpret_cast<const char*>(name.data()), strnlen(reinterpret_cast<const char*>(name.data()), name.size()));
}

template <class T> std::function<std::string(const CUnit&)> Text(std::string T::* member)
{
    return [member](const CUnit& u) { return dynamic_cast<const T&>(u).*member; };
}

struct STextCase
{
    const char* what;
    std::function<std::unique_ptr<CUnit>()> make;
    const char* control;
    QString typed;
    // Refused: the message, in UTF-8. Kept: empty, and the bytes stored.
    const char* message;
    std::string stored;
    std::function<std::string(const CUnit&)> read;
    std::function<void(CProperty&)> prepare = {};
    bool downloaded = true; // the panel's record carries the text
};

TEST_F(PageTextLimitsTest, TextsAreRefusedWithTheirFieldOrKeptExactly)
{
    const auto textKind = [](CProperty& sheet) { Child<QAbstractButton>(sheet, "9028")->click(); };
    const STextCase cases[] = {
        // Past the limit in bytes, though not in characters.
        {"copy file source", Make<CUnitActCopyFile>(), "1014", Times(kWater, 200),
         "Source: At most 255 bytes; this text has 400.", {}, Text(&CUnitActCopyFile::m_firstPath)},
        {"file operation first path", Make<CUnitActFileOpA>(), "1018", Times(kWater, 200),
         "First path: At most 255 bytes; this text has 400.", {}, Text(&CUnitActFileOpA::m_firstPath)},
        {"enumerate folder", Make<CUnitActEnumerate>(), "1008", Times(kWater, 200),
         "Folder: At most 255 bytes; this text has 400.", {}, Text(&CUnitActEnumerate::m_path)},
        {"C-code title", Make<CUnitActCode>(), "1000", Times(kWater, 200),
         "Title: At most 254 bytes; this text has 400.", {}, Text(&CUnitActCode::m_title)},
        {"web page", Make<CUnitExplorer>(), "1000", Times(kWater, 200), "Page: At most 254 bytes; this text has 400.",
         {}, Text(&CUnitExplorer::m_text)},
        {"time chart curve name", ChartWithACurve, "curveName", Times(kWater, 16),
         "Name: At most 31 bytes; this text has 32.", {}, CurveName},
        // Characters the code page lacks, named.
        {"log message with an emoji", Make<CUnitLog>(), "9024", QString::fromUtf8("Pump \xF0\x9F\x98\x80"),
         "Message: The project's code page (GBK) has no character \"\xF0\x9F\x98\x80\" (U+1F600).", {},
         Text(&CUnitLog::m_logText)},
        {"static text with umlauts", Make<CUnitText>(), "1097", QString::fromUtf8("Gr\xC3\xB6\xC3\x9F" "e"),
         "Text: The project's code page (GBK) has no characters \"\xC3\xB6\" (U+00F6), \"\xC3\x9F\" (U+00DF).", {},
         Text(&CUnitText::m_text), textKind},
        // A zero, which the saved record would end the text at (a byte 0
        // is sent as the item 0x00).
        {"communication send text with a zero", Make<CUnitActComsend>(), "9024", QString("ab") + QChar(0) + "cd",
         "Send: A text cannot hold a zero character (U+0000).", {}, Text(&CUnitActComsend::m_sendText)},
        // Other control characters are kept, through the file to the panel.
        {"log message with control characters", Make<CUnitLog>(), "9024", "a\tb\x01\x1f\x7f" "c", "",
         "a\tb\x01\x1f\x7f" "c", Text(&CUnitLog::m_logText)},
        // At the limit: kept exactly, never cut inside a character.
        {"copy file source at 255 bytes", Make<CUnitActCopyFile>(), "1014", Times(kWater, 127) + "a", "",
         Times(kWaterGbk, 127) + "a", Text(&CUnitActCopyFile::m_firstPath)},
        {"web page at 254 bytes", Make<CUnitExplorer>(), "1000", Times(kWater, 127), "", Times(kWaterGbk, 127),
         Text(&CUnitExplorer::m_text)},
        // (The panel's record of a time chart leaves its curve names out.)
        {"time chart curve name at 31 bytes", ChartWithACurve, "curveName", Times(kWater, 15) + "a", "",
         Times(kWaterGbk, 15) + "a", CurveName, {}, false},
        {"log message in the code page", Make<CUnitLog>(), "9024", "Pump " + kWater, "", "Pump " + kWaterGbk,
         Text(&CUnitLog::m_logText)},
        // (A static text reaches the panel drawn as a picture.)
        {"static text in the code page", Make<CUnitText>(), "1097", Times(kWater, 3), "", Times(kWaterGbk, 3),
         Text(&CUnitText::m_text), textKind, false},
    };
    for (const STextCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<CUnit> unit = c.make();
        const std::string before = c.read(*unit);
        m_messages.texts.clear();
        Edit(*unit, [&](CProperty& sheet) {
            if (c.prepare)
                c.prepare(sheet);
            Type(Child<QLineEdit>(sheet, c.control), c.typed);
        });
        if (*c.message) {
            EXPECT_TRUE(m_refused);
            ASSERT_EQ(m_messages.texts.size(), 1u);
            EXPECT_EQ(m_messages.texts.front(), QString::fromUtf8(c.message));
            EXPECT_EQ(c.read(*unit), before);
            continue;
        }
        EXPECT_FALSE(m_refused);
        EXPECT_TRUE(m_messages.texts.empty());
        EXPECT_EQ(c.read(*unit), c.stored);
        // Saved and read back as typed.
        std::string error;
        const std::vector<uint8_t> record = CUnitRecord::ToBytes(*unit, &error);
        ASSERT_FALSE(record.empty()) << error;
        const std::unique_ptr<CUnit> back = unitrecord::UnitFromRecord(record);
        ASSERT_TRUE(back);
        EXPECT_EQ(c.read(*back), c.stored);
        // The panel's record carries the bytes whole.
        if (c.downloaded) {
            CUnitCompileContext compile(PanelSettings());
            const recordbytes::Bytes down = recordbytes::Download(*back, compile);
            const recordbytes::Bytes text(c.stored.begin(), c.stored.end());
            EXPECT_NE(std::search(down.begin(), down.end(), text.begin(), text.end()), down.end());
        }
    }
}

// A zero pasted into a C-code action: the compiler would only warn that it
// drops it, and the saved record would end the code there. OK refuses it
// naming the field, again when pressed again, and the code as it was comes
// back from the saved record.
TEST_F(PageTextLimitsTest, ACodeWithAZeroIsRefusedOnEveryOkAndTheCodeKept)
{
    CUnitActCode code;
    code.m_code = "PSW(1) = 1;";
    const QString typed = QString("PSW(1) = 1;") + QChar(0) + "\nPSW(2) = 2;";
    m_messages.texts.clear();
    Edit(code, [&](CProperty& sheet) {
        Child<QPlainTextEdit>(sheet, "1097")->setPlainText(typed);
        sheet.Button(IDOK)->click();
        EXPECT_TRUE(sheet.isVisible());
    });
    EXPECT_TRUE(m_refused);
    ASSERT_EQ(m_messages.texts.size(), 2u);
    for (const QString& message : m_messages.texts)
        EXPECT_EQ(message, "Code: A text cannot hold a zero character (U+0000).");
    EXPECT_EQ(code.m_code, "PSW(1) = 1;");
    const std::unique_ptr<CUnit> back = unitrecord::UnitFromRecord(CUnitRecord::ToBytes(code));
    ASSERT_TRUE(back);
    EXPECT_EQ(dynamic_cast<const CUnitActCode&>(*back).m_code, "PSW(1) = 1;");
}

// What a field showed goes back as it was when the user types elsewhere:
// bytes the code page does not read, and a text past the field's limit,
// are kept until another text is typed.
TEST_F(PageTextLimitsTest, TextsLeftAsShownKeepTheirBytes)
{
    CUnitActCopyFile copy;
    copy.m_firstPath = "\xFF\xFE\\a"; // no GBK character begins with 0xFF
    Edit(copy, [](CProperty& sheet) { Type(Child<QLineEdit>(sheet, "1016"), "third"); });
    EXPECT_FALSE(m_refused);
    EXPECT_EQ(copy.m_firstPath, "\xFF\xFE\\a");
    EXPECT_EQ(copy.GetThirdPath(), "third");

    // A text value longer than the length a file gave it.
    CUnitActDataAssign assign;
    assign.m_width = CUnitActDataAssign::kText;
    assign.m_length = 2;
    assign.m_second = "HELLO";
    Edit(assign, [](CProperty& sheet) { Type(Child<QLineEdit>(sheet, "1016"), "D100"); });
    EXPECT_FALSE(m_refused);
    EXPECT_EQ(assign.m_second, "HELLO");
    EXPECT_EQ(assign.m_first, "D100");
    // Typed again, the same text is refused with the length's limit.
    m_messages.texts.clear();
    Edit(assign, [](CProperty& sheet) { Type(Child<QLineEdit>(sheet, "1270"), "HELLO!"); });
    EXPECT_TRUE(m_refused);
    ASSERT_EQ(m_messages.texts.size(), 1u);
    EXPECT_TRUE(m_messages.texts.front().endsWith(": At most 2 bytes; this text has 6.")) << m_messages.texts.front().toStdString();
    EXPECT_EQ(assign.m_second, "HELLO");
}

} // namespace pagetexts
