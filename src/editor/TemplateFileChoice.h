#pragma once

#include <QString>

#include <cstdint>

// What the unit template and screen template save dialogs collect besides
// the path: the template type (an entry of the 164-name list, whose index is
// the type number), the template version, the template screen number; and
// how the numbers are read from the dialog's text.
class CTemplateFileChoice
{
public:
    static constexpr int kTypeCount = 164;

    // The name of a template type (0..163): a language string, or a fixed
    // name. Types 79 and 115 have an empty name. A language string the
    // library lacks shows "Template type <n>", so no entry is blank by
    // accident. Empty for a type outside the list.
    static QString TypeName(int type);
    // The language string id of a type's name; 0 when the name is fixed.
    static unsigned TypeStringId(int type);

    // The entry selected when the dialog opens: the type when it is in the
    // list, else the last entry.
    static int InitialSelection(int type);
    // Template type (low 16 bits) and version (the bits above, with sign)
    // of a unit's template code, and the code back from both.
    static int TypeOfCode(int32_t code) { return code & 0xFFFF; }
    static int VersionOfCode(int32_t code) { return code >> 16; }
    static int32_t CodeOf(int version, int type);

    // The integer a text starts with: blanks skipped, an optional sign,
    // decimal digits; 0 when there are none. Values beyond 32 bits wrap.
    static int LeadingInt(const QString& text);

    // A file dialog filter of the "name|pattern|name|pattern||" form as the
    // language library stores it, turned into Qt's "name (pattern);;..." form.
    static QString QtFilter(const QString& pairs);
};
