#pragma once

#include "compile/DataBaseTable.h"
#include "compile/DownloadFontTable.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CDownNode;
class CPic;
class CProject;
class CUnitCompileContext;
class IGlyphRenderer;

// Turns the open project (ProjectNodes, DeviceConfig, ProjectSettings) into
// the node tree of the download image: a root record node whose children are
// the sections, always in this order and present also when empty:
//   1 screens       table: u16 number -> compiled screen
//   2 windows       table: u16 number, u16 width, u16 height, u8 display
//                   byte -> compiled window
//   3 fonts         table: see CDownloadFontTable
//   4 pictures      table without entry bytes -> pooled picture, by index
//   5 device rules  table: u16 port -> the device's rules (or, on a
//                   multi-panel host, port 0 -> the station list)
//   6 database      the database definitions, PC simulation build only
// Screens go in tree order (common layer, screen folder), then the system
// screens by number; only the windows some compiled screen or window opens
// are compiled, sorted by number.
//
// The units are compiled by their own download writers through the compile
// context, which the caller prepares (panel format, language, poll devices,
// PC simulation build, save objects) and which collects what the units raise
// (pictures, fonts, database definitions, flags, save cursors). The project
// model is only read, except for the data-logging save objects that the
// compile links to trend and event units (and the units of a project copy
// that the compile may take, Options::takeUnits).
class CProjectCompiler
{
public:
    // Compile flags.
    static constexpr int kLoadDownloadLibraries = 1; // the poll tables need them
    static constexpr int kEmulatorLibraries = 2;     // the PC run-time's libraries

    // The screens and windows the compile always keeps apart.
    static constexpr int32_t kAlarmHostScreen = 0xFFFF;
    static constexpr uint32_t kSpecialScreens[3] = {60004, 60005, 60006};
    static constexpr uint32_t kSpecialWindows[3] = {60011, 60012, 60013};

    struct Options
    {
        int flags = kLoadDownloadLibraries;
        // Draws the glyphs; null: the Qt renderer on the compile's panel.
        IGlyphRenderer* renderer = nullptr;
        // Told the share done (0 to 100) and what is being compiled.
        std::function<void(int, const std::string&)> progress;
        // Asked between screens and fonts; true ends the compile.
        std::function<bool()> cancelled;
        // The project compiled; null: the current project.
        CProject* project = nullptr;
        // The project is a copy that belongs to this compile alone (nobody
        // else reads it, nobody compiles it again): the download copies take
        // the units of its screens and windows instead of copying them, and
        // leave those screens and windows without units.
        bool takeUnits = false;
    };

    explicit CProjectCompiler(CUnitCompileContext& ctx);
    ~CProjectCompiler();
    CProjectCompiler(const CProjectCompiler&) = delete;
    CProjectCompiler& operator=(const CProjectCompiler&) = delete;

    // The root of a new tree, owned by the caller. Null with the reason when
    // a screen cannot be copied, a section outgrows its u16 count, the CJK
    // glyphs are needed but no installed font has them, or the compile was
    // cancelled. Every device library loaded here is released before it
    // returns, whatever the outcome.
    std::unique_ptr<CDownNode> CompileProject(const Options& options, std::string* error = nullptr);

    // Notes that do not stop the compile (a font face that is not installed
    // and is drawn with a stand-in).
    const std::vector<std::string>& Warnings() const { return m_warnings; }
    bool WasCancelled() const { return m_cancelled; }

    // The key units of a system window copy (built-in keys, template code -1)
    // get their two appearance groups as pictures, a text of a group kept
    // beside its picture, in their former order at the head of the key's
    // member list.
    static void PrepareSystemWindow(CPic& window);

    // The multi-panel host's station list: u8 count, then the low byte of
    // each number of the text (digits make a number; any other character
    // ends it, an empty number counts as 0). False when the text holds more
    // numbers than the count byte can tell.
    static bool StationList(const std::string& text, std::vector<uint8_t>& out);

private:
    // A screen's or window's download copy compiled to a record node.
    std::unique_ptr<CDownNode> CompiledNode(CPic& copy);

    CUnitCompileContext& m_ctx;
    CDownloadFontTable m_fontTable;
    CDataBaseTable m_dataBase;
    std::vector<std::string> m_warnings;
    bool m_cancelled = false;
};
