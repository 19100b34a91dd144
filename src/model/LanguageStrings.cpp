/*
 * Keeps one process-wide pointer to the installed strings; the installer must keep that object
 * alive while it is set.
 */
#include "model/LanguageStrings.h"

namespace {
const ILanguageStrings* g_languageStrings = nullptr;
} // namespace

const ILanguageStrings* LanguageStrings() { return g_languageStrings; }

void SetLanguageStrings(const ILanguageStrings* strings) { g_languageStrings = strings; }

QString LoadLanguageString(unsigned id) { return g_languageStrings ? g_languageStrings->String(id) : QString(); }
