#pragma once

#include <QString>

// The texts of the interface language as the layers below the in-house
// language library read them. The language library in use installs itself
// (CLanguageLibrary::SetCurrent); none installed: every text is empty.
class ILanguageStrings
{
public:
    virtual ~ILanguageStrings() = default;

    virtual QString String(unsigned id) const = 0;
};

// The installed strings (not owned; null: none).
const ILanguageStrings* LanguageStrings();
void SetLanguageStrings(const ILanguageStrings* strings);
// The text of a string id from the installed strings; empty without them.
QString LoadLanguageString(unsigned id);
