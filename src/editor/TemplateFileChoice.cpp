/*
 * Maps template type numbers to display names and converts the text and numbers that go with them.
 * Names come from one table indexed by type, either through the language library or as fixed text,
 * and type and version are packed into one 32-bit code. The remaining functions parse a number
 * from typed text and rewrite a stored filter string for Qt. Nothing here keeps state, so the
 * calls can come in any order.
 */
#include "editor/TemplateFileChoice.h"

#include "inhouse/LanguageLibrary.h"

#include <QStringList>

#include <array>

namespace {

// Entry i names template type i: a language string, or a fixed name for the
// types added after the translated list was closed. Several types repeat an
// earlier type's name; 79 and 115 were never named.
struct STypeName
{
    // 0 marks an entry with a fixed name; TypeName tests this field and not the pointer below.
    unsigned stringId;
    const char* fixed;
};

// The position is the type number, so an entry inserted or removed in the middle would rename all
// the types after it. New types go at the end, together with a larger kTypeCount.
constexpr std::array<STypeName, CTemplateFileChoice::kTypeCount> kTypeNames = {{
    {57766, nullptr}, // 0
    {57767, nullptr}, // 1
    {57768, nullptr}, // 2
    {57769, nullptr}, // 3
    {57770, nullptr}, // 4
    {57771, nullptr}, // 5
    {202, nullptr}, // 6
    {269, nullptr}, // 7
    {201, nullptr}, // 8
    {207, nullptr}, // 9
    {57668, nullptr}, // 10
    {46, nullptr}, // 11
    {17, nullptr}, // 12
    {57772, nullptr}, // 13
    {57773, nullptr}, // 14
    {57774, nullptr}, // 15
    {57775, nullptr}, // 16
    {57776, nullptr}, // 17
    {57671, nullptr}, // 18
    {57777, nullptr}, // 19
    {57778, nullptr}, // 20
    {57779, nullptr}, // 21
    {236, nullptr}, // 22
    {57672, nullptr}, // 23
    {256, nullptr}, // 24
    {57673, nullptr}, // 25
    {57674, nullptr}, // 26
    {57675, nullptr}, // 27
    {232, nullptr}, // 28
    {57781, nullptr}, // 29
    {7, nullptr}, // 30
    {57782, nullptr}, // 31
    {57783, nullptr}, // 32
    {57784, nullptr}, // 33
    {57785, nullptr}, // 34
    {57786, nullptr}, // 35
    {57787, nullptr}, // 36
    {57788, nullptr}, // 37
    {57789, nullptr}, // 38
    {57679, nullptr}, // 39
    {281, nullptr}, // 40
    {57790, nullptr}, // 41
    {57791, nullptr}, // 42
    {57792, nullptr}, // 43
    {57793, nullptr}, // 44
    {57794, nullptr}, // 45
    {57795, nullptr}, // 46
    {57796, nullptr}, // 47
    {57797, nullptr}, // 48
    {57798, nullptr}, // 49
    {57799, nullptr}, // 50
    {57800, nullptr}, // 51
    {57801, nullptr}, // 52
    {57873, nullptr}, // 53
    {57802, nullptr}, // 54
    {57803, nullptr}, // 55
    {57804, nullptr}, // 56
    {57805, nullptr}, // 57
    {57684, nullptr}, // 58
    {8, nullptr}, // 59
    {12, nullptr}, // 60
    {57, nullptr}, // 61
    {57806, nullptr}, // 62
    {57807, nullptr}, // 63
    {329, nullptr}, // 64
    {57808, nullptr}, // 65
    {332, nullptr}, // 66
    {57809, nullptr}, // 67
    {335, nullptr}, // 68
    {57685, nullptr}, // 69
    {349, nullptr}, // 70
    {57686, nullptr}, // 71
    {57810, nullptr}, // 72
    {57811, nullptr}, // 73
    {57812, nullptr}, // 74
    {57813, nullptr}, // 75
    {57814, nullptr}, // 76
    {57815, nullptr}, // 77
    {57816, nullptr}, // 78
    {0, ""}, // 79
    {377, nullptr}, // 80
    {378, nullptr}, // 81
    {389, nullptr}, // 82
    {57769, nullptr}, // 83
    {57770, nullptr}, // 84
    {396, nullptr}, // 85
    {57848, nullptr}, // 86
    {57808, nullptr}, // 87
    {332, nullptr}, // 88
    {57785, nullptr}, // 89
    {57773, nullptr}, // 90
    {46, nullptr}, // 91
    {236, nullptr}, // 92
    {397, nullptr}, // 93
    {57807, nullptr}, // 94
    {57809, nullptr}, // 95
    {57778, nullptr}, // 96
    {57787, nullptr}, // 97
    {57786, nullptr}, // 98
    {57784, nullptr}, // 99
    {57785, nullptr}, // 100
    {57779, nullptr}, // 101
    {57686, nullptr}, // 102
    {408, nullptr}, // 103
    {409, nullptr}, // 104
    {0, "BitButtonEx2"}, // 105
    {0, "ScreenJumpEx2"}, // 106
    {0, "SetDataEx2"}, // 107
    {0, "UserInputEx2"}, // 108
    {0, "WinButtonEx2"}, // 109
    {0, "LampEx2"}, // 110
    {0, "LampButtonEx2"}, // 111
    {0, "StaticTextEx"}, // 112
    {0, "DynaTextEx"}, // 113
    {0, "DynaTextAccordToValueEx"}, // 114
    {0, ""}, // 115
    {0, "DispPLCEx"}, // 116
    {0, "WarnDispEx"}, // 117
    {0, "DispAscEx"}, // 118
    {0, "RA85 DataInputEx"}, // 119
    {0, "rb85 DataInputEx"}, // 120
    {0, "AscInputEx"}, // 121
    {0, "ChineseInputEx"}, // 122
    {0, "Stick"}, // 123
    {0, "RA85 ValveEx2"}, // 124
    {0, "Rb85 ValveEx2"}, // 125
    {0, "PipeEx2"}, // 126
    {0, "PumpEx2"}, // 127
    {0, "AutoWindEx2"}, // 128
    {0, "Scale"}, // 129
    {0, "ScreenJumpEx3"}, // 130
    {0, "HorseLamp"}, // 131
    {0, "HorseText"}, // 132
    {0, "HorseData"}, // 133
    {0, "Grid"}, // 134
    {0, "GridTextCall"}, // 135
    {0, "GridInputWrite"}, // 136
    {0, "GridOnClick"}, // 137
    {57972, nullptr}, // 138
    {0, "XYTrend_PickSave"}, // 139
    {0, "function_Code"}, // 140
    {0, "ScreenJumpEx3_RB"}, // 141
    {0, "RC85 DataInputEx"}, // 142
    {0, "AlarmListEx"}, // 143
    {0, "TimeTrend"}, // 144
    {0, "TimeTrend Pick Save"}, // 145
    {0, "Pick Save Export"}, // 146
    {0, "Sub Func Import"}, // 147
    {0, "Sub Func Export"}, // 148
    {58065, nullptr}, // 149
    {0, "GridEx"}, // 150
    {0, "HistroyEventEx"}, // 151
    {0, "HistroyEventPicksaveEx"}, // 152
    {0, "DecKeyBoardEx"}, // 153
    {0, "Pick Save ExportEx"}, // 154
    {58088, nullptr}, // 155
    {58092, nullptr}, // 156
    {58093, nullptr}, // 157
    {58091, nullptr}, // 158
    {58094, nullptr}, // 159
    {58112, nullptr}, // 160
    {0, "PickDataBase"}, // 161
    {0, "AlarmDataBaseList"}, // 162
    {0, "AlarmDataBaseItem"}, // 163
}};

} // namespace

unsigned CTemplateFileChoice::TypeStringId(int type)
{
    if (type < 0 || type >= kTypeCount)
        return 0;
    return kTypeNames[size_t(type)].stringId;
}

QString CTemplateFileChoice::TypeName(int type)
{
    if (type < 0 || type >= kTypeCount)
        return {};
    const STypeName& entry = kTypeNames[size_t(type)];
    // Fixed names return before the fallback below, which is why types 79 and 115 stay empty
    // instead of showing "Template type 79".
    if (entry.stringId == 0)
        return QString::fromLatin1(entry.fixed);
    const QString text = CLanguageLibrary::LoadString(entry.stringId);
    return text.isEmpty() ? QString("Template type %1").arg(type) : text;
}

int CTemplateFileChoice::InitialSelection(int type)
{
    // Both -1 and 164 give 163, so the result is a valid list index for any input.
    return type >= 0 && type < kTypeCount ? type : kTypeCount - 1;
}

int32_t CTemplateFileChoice::CodeOf(int version, int type)
{
    // The shift is done unsigned so that a negative version is well defined. Version 2 with type 5
    // gives 0x20005; version -1 with type 5 gives 0xFFFF0005, which VersionOfCode and TypeOfCode
    // split into -1 and 5 again. The type is added unmasked, so it must lie in 0..65535 or it
    // changes the version.
    return static_cast<int32_t>(static_cast<uint32_t>(version) << 16) + type;
}

int CTemplateFileChoice::LeadingInt(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    // One sign at most is taken: in "+-5" the minus is no digit, so the result is 0.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Unsigned arithmetic makes overflow wrap instead of being undefined: "4294967297" gives 1.
    // Parsing stops at the first character that is no digit, so " -12px" gives -12.
    uint32_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10u + static_cast<uint32_t>(text[i].unicode() - '0');
    // The sign is applied while still unsigned: 0 - 12 is 4294967284, which becomes -12 as an int.
    return static_cast<int>(negative ? 0u - value : value);
}

QString CTemplateFileChoice::QtFilter(const QString& pairs)
{
    // "Bitmaps|*.bmp;*.jpg||" splits into the name, the pattern and two empty parts; the empty
    // name at index 2 ends the loop.
    const QStringList parts = pairs.split('|');
    QStringList filters;
    // Needs a full pair, so a last name without a pattern is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& name = parts[i];
        if (name.isEmpty())
            break;
        QString pattern = parts[i + 1];
        // Qt separates the patterns of one filter by blanks, so "*.bmp;*.jpg" becomes "*.bmp
        // *.jpg".
        pattern.replace(';', ' ');
        // A name that already has a parenthesis is taken as it is, and its separate pattern is
        // ignored; Qt then reads the patterns from the name's own parentheses.
        filters << (name.contains('(') ? name : name + " (" + pattern + ")");
    }
    // Text without a bar yields no pair and is passed on whole, so a filter already in Qt's form
    // survives.
    if (filters.isEmpty() && !pairs.isEmpty())
        filters << pairs;
    return filters.join(";;");
}
