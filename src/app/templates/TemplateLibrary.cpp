/*
 * Maps template command keys and template types to table entries, builds the unit for a type, and
 * writes the built units out as one file per language. Both lookups search the same constant
 * table. Building goes through the type lookup to learn the family, hands the type to that
 * family's builder and then stamps the template code on the result. Writing runs that build for
 * every table entry under each language, so a type without a file or without a builder result
 * drops out there as well.
 */
#include "app/templates/TemplateLibrary.h"

#include "app/DisplayApp.h"
#include "app/templates/TemplateFamilies.h"
#include "model/Unit.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <array>

namespace TemplateLibrary {

namespace {

using F = EFamily;

// Key 32772 borrows the file of type 114 unless the main device's ini file
// names another ([Template] "TempName115"), so type 115 has no file of its own.
constexpr std::array<SEntry, 62> kEntries = {{
    {110, 32, "\\Template\\Language\\TrendData", "TimeTrend", F::Charts},
    {111, 69, "\\Template\\Language\\DateDisplay", "Clock", F::Texts},
    {411, 139, "\\Template\\Language\\XYTrendPickSave", "XYTrend", F::Charts},
    {32772, 115, nullptr, nullptr, F::Texts},
    {32773, 114, "\\Template\\Language\\TextByValue", "ValueText", F::Texts},
    {32775, 80, "\\Template\\Language\\HistoryTable", "TimeTrend", F::Charts},
    {32777, 93, "\\Template\\Language\\TimeDisplay", "Clock", F::Texts},
    {32778, 85, "\\Template\\Language\\StepButton", "SetData", F::Buttons},
    {32782, 103, "\\Template\\Language\\TextInput", "AsciiInput", F::Texts},
    {32784, 104, "\\Template\\Language\\FunctionKey", "FunctionKey", F::Buttons},
    {32815, 129, "\\Template\\Language\\Scale", "Scale", F::Gauges},
    {32831, 131, "\\Template\\Language\\MarqueeLamp", "Marquee", F::Gauges},
    {32845, 138, "\\Template\\Language\\XYTrend", "XYTrend", F::Charts},
    {32847, 134, "\\Template\\Language\\Grid", "Grid", F::Charts},
    {32867, 143, "\\Template\\Language\\AlarmList", "AlarmList", F::Charts},
    {32868, 154, "\\Template\\Language\\ExportSampled", "Export", F::Charts},
    {32880, 110, "\\Template\\Language\\Lamp", "BitLamp", F::Buttons},
    {32886, 150, "\\Template\\Language\\GridEx", "Grid", F::Charts},
    {32887, 112, "\\Template\\Language\\StaticText", "Text", F::Texts},
    {32889, 113, "\\Template\\Language\\DynamicText", "BitText", F::Texts},
    {32890, 105, "\\Template\\Language\\BitButton", "BitButton", F::Buttons},
    {32892, 116, "\\Template\\Language\\NumericDisplay", "NumericDisplay", F::Texts},
    {32893, 118, "\\Template\\Language\\AsciiDisplay", "AsciiDisplay", F::Texts},
    {32894, 117, "\\Template\\Language\\WarningDisplay", "NumericDisplay", F::Texts},
    {32895, 130, "\\Template\\Language\\ScreenJump", "ScreenJump", F::Buttons},
    {32896, 108, "\\Template\\Language\\NumericInput", "NumericInput", F::Texts},
    {32898, 119, "\\Template\\Language\\DataInput", "NumericInput", F::Texts},
    {32900, 144, "\\Template\\Language\\Trend", "TimeTrend", F::Charts},
    {32917, 10, "\\Template\\Language\\MessageDisplay", "ValueText", F::Texts},
    {32918, 13, "\\Template\\Language\\Keypad", "FunctionKey", F::Buttons},
    {32919, 12, "\\Template\\Language\\CallWindow", "WindowButton", F::Buttons},
    {32921, 160, "\\Template\\Language\\ProgressRing", "Gauge", F::Gauges},
    {32923, 111, "\\Template\\Language\\LampButton", "BitButton", F::Buttons},
    {32933, 162, "\\Template\\Language\\AlarmDatabaseList", "AlarmList", F::Charts},
    {32940, 123, "\\Template\\Language\\BarGraph", "Gauge", F::Gauges},
    {32941, 16, "\\Template\\Language\\OptionList", "ValueText", F::Texts},
    {32955, 109, "\\Template\\Language\\WindowButton", "WindowButton", F::Buttons},
    {32956, 121, "\\Template\\Language\\AsciiInput", "AsciiInput", F::Texts},
    {32959, 107, "\\Template\\Language\\SetData", "SetData", F::Buttons},
    {32969, 97, "\\Template\\Language\\SelectorSwitch", "WordSwitch", F::Buttons},
    {32970, 98, "\\Template\\Language\\ToggleSwitch", "BitButton", F::Buttons},
    {32971, 26, "\\Template\\Language\\PasswordInput", "PasswordInput", F::Texts},
    {32978, 30, "\\Template\\Language\\DataSampling", "TimeTrend", F::Charts},
    {32980, 31, "\\Template\\Language\\TrendChart", "TimeTrend", F::Charts},
    {32983, 86, "\\Template\\Language\\AnalogClock", "AnalogClock", F::Gauges},
    {32984, 38, "\\Template\\Language\\Meter", "Gauge", F::Gauges},
    {32986, 40, "\\Template\\Language\\PieChart", "Gauge", F::Gauges},
    {32987, 39, "\\Template\\Language\\ProgressBar", "Gauge", F::Gauges},
    {32988, 57, "\\Template\\Language\\Slider", "Gauge", F::Gauges},
    {32994, 59, "\\Template\\Language\\LoginButton", "LoginButton", F::Buttons},
    {32997, 60, "\\Template\\Language\\BuzzerButton", "ActionButton", F::Buttons},
    {33000, 61, "\\Template\\Language\\LcdButton", "ActionButton", F::Buttons},
    {33002, 122, "\\Template\\Language\\ChineseInput", "AsciiInput", F::Texts},
    {33006, 124, "\\Template\\Language\\Valve", "Process", F::Gauges},
    {33007, 126, "\\Template\\Language\\Pipe", "Process", F::Gauges},
    {33008, 127, "\\Template\\Language\\Pump", "Process", F::Gauges},
    {33015, 66, "\\Template\\Language\\IndirectWindow", "WindowButton", F::Buttons},
    {33016, 128, "\\Template\\Language\\Fan", "Process", F::Gauges},
    {33021, 151, "\\Template\\Language\\EventHistory", "AlarmList", F::Charts},
    {33022, 102, "\\Template\\Language\\DataBlockDisplay", "NumericDisplay", F::Texts},
    {33023, 70, "\\Template\\Language\\ClockSetting", "Clock", F::Texts},
    {33028, 149, "\\Template\\Language\\XYTrendEx", "XYTrend", F::Charts},
}};

// Stores the message and returns false, so a caller can report and leave in one return statement.
bool FailTemplate(std::string* error, const std::string& text)
{
    // A null error pointer is accepted: the failure then shows only in the return value.
    if (error)
        *error = text;
    return false;
}

} // namespace

// The span views the constant table itself, so it stays valid for the whole run and callers own
// nothing.
std::span<const SEntry> Entries() { return kEntries; }

// Keys and types are separate number ranges that overlap: key 110 is the entry of type 32, while
// type 110 has key 32880. The returned pointer refers into the constant table and must not be
// freed.
const SEntry* FindByKey(unsigned key)
{
    // The binary search relies on the rows standing in ascending key order. A row added out of
    // order can make existing keys impossible to find.
    const auto it = std::lower_bound(kEntries.begin(), kEntries.end(), key,
                                     [](const SEntry& e, unsigned k) { return e.key < k; });
    // lower_bound gives the first key not below the wanted one, so a hit still needs the equality
    // test: key 112 lands on the row of 411 and yields null. The end test comes first because a
    // key above 33028 has no row to read.
    return it != kEntries.end() && it->key == key ? &*it : nullptr;
}

// The rows are not ordered by type, so this has to be a linear scan; an unknown type gives null.
const SEntry* FindByType(unsigned type)
{
    const auto it = std::find_if(kEntries.begin(), kEntries.end(), [type](const SEntry& e) { return e.type == type; });
    return it != kEntries.end() ? &*it : nullptr;
}

// Returns a new unit owned by the caller, or null when the type is unknown, has no file of its
// own, or is not built by its family.
std::unique_ptr<CUnit> Build(unsigned type)
{
    const SEntry* entry = FindByType(type);
    // Type 115 is in the table with a null file, so it stops here before any builder is asked.
    if (!entry || !entry->file)
        return nullptr;
    std::unique_ptr<CUnit> unit;
    // The family stored in the row picks the builder: type 126 is a gauge row and ends in
    // BuildGaugeTemplate, which returns the pipe. A row with the wrong family would reach a
    // builder that may not know its type.
    switch (entry->family) {
    case EFamily::Buttons: unit = BuildButtonTemplate(type); break;
    case EFamily::Texts: unit = BuildTextTemplate(type); break;
    case EFamily::Gauges: unit = BuildGaugeTemplate(type); break;
    case EFamily::Charts: unit = BuildChartTemplate(type); break;
    }
    // The version fills the upper 16 bits and the type the lower 16. Every type in the table is
    // below 65536, so the two halves do not mix. The shift is done unsigned, and the cast to the
    // signed field comes last.
    if (unit)
        unit->m_templateCode = static_cast<int32_t>((static_cast<uint32_t>(kVersion) << 16) | type);
    return unit;
}

// Gives the entry's path with the language filled in, still with backslashes and without an
// extension. An entry without a file gives an empty string.
std::string StoredFile(const SEntry& entry, const std::string& language)
{
    std::string path = entry.file ? entry.file : "";
    // The 8 is the length of "Language". With "English", the match at index 10 of
    // "\Template\Language\Scale" gives "\Template\English\Scale", and the search resumes at 17,
    // behind the inserted text. Without that step, a language name that itself contains "Language"
    // would be replaced again without end.
    for (size_t at = path.find("Language"); at != std::string::npos; at = path.find("Language", at + language.size()))
        path.replace(at, 8, language);
    return path;
}

// Stops at the first failure and leaves the files already saved in place; the count then tells how
// many there are. An empty language list succeeds with a count of 0.
bool Write(const std::string& root, const std::vector<std::string>& languages, int* written, std::string* error)
{
    if (written)
        *written = 0;
    for (const std::string& language : languages) {
        for (const SEntry& entry : kEntries) {
            // The unit is built afresh for each language, and a null result is skipped without
            // being counted or treated as an error.
            std::unique_ptr<CUnit> unit = Build(entry.type);
            if (!unit)
                continue;
            // Stored paths begin with a separator, so the root needs none at its end: root "out"
            // with "English" gives "out/Template/English/Scale.dvt" once the backslashes are
            // turned. Backslashes in the root are turned too.
            std::string path = root + StoredFile(entry, language) + ".dvt";
            std::replace(path.begin(), path.end(), '\\', '/');
            // mkpath creates missing parent folders and also succeeds when the folder already
            // exists, so repeating it for each file does no harm.
            if (!QDir().mkpath(QFileInfo(QString::fromStdString(path)).path()))
                return FailTemplate(error, "cannot make the folder of " + path);
            if (!DisplayApp().SaveUnitTemplateFile(path, *unit, error))
                return false;
            // Counted only after the save has succeeded.
            if (written)
                ++*written;
        }
    }
    return true;
}

} // namespace TemplateLibrary
