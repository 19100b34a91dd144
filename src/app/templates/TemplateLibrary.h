#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

class CUnit;

// The unit templates the installation ships for the editor's template tools.
// Each tool key names a template type; the panel's [UnitTempPath]
// "TempName<type>" gives the stored file, and SoftWare.ini [TempDLL]
// "DLLName<type>" the built-in plug-in whose dialog edits units made from it.
// The templates are built here from the program's own unit classes and
// written by tools/mkinstall through the program's own template writer, so
// the installation holds no hand-made binaries.
namespace TemplateLibrary {

// Which file builds a template (one per kind of element).
enum class EFamily
{
    Buttons, // ButtonTemplates.cpp: lamps, keys, switches, jump and window buttons
    Texts,   // TextTemplates.cpp: texts, displays and inputs of values and strings
    Gauges,  // GaugeTemplates.cpp: bar graphs, meters, sliders, process pictures
    Charts,  // ChartTemplates.cpp: trends, XY trends, alarm lists, grids, exports
};

struct SEntry
{
    unsigned key;       // the tool's command id (the unit type key)
    unsigned type;      // the template type
    const char* file;   // stored path below the program folder without ".dvt"; "Language" stands
                        // for the interface language; null when the key borrows another type's file
    const char* plugin; // the built-in plug-in library of the type; null when none
    EFamily family;
};

// Version of every installed template (the high half of the template code).
inline constexpr int kVersion = 1;

// Every template tool, sorted by key.
std::span<const SEntry> Entries();
const SEntry* FindByKey(unsigned key);
const SEntry* FindByType(unsigned type);

// The template unit of a type, its template code set; null for a type
// without an installed template (or one not built yet).
std::unique_ptr<CUnit> Build(unsigned type);

// The stored file of an entry for a language ("Language" replaced).
std::string StoredFile(const SEntry& entry, const std::string& language);

// Writes every template file below the installation folder `root` for each
// language. `written` counts the files.
bool Write(const std::string& root, const std::vector<std::string>& languages, int* written,
           std::string* error = nullptr);

} // namespace TemplateLibrary
