#pragma once

#include "model/ImageManager.h"
#include "model/PanelColorQuantizer.h"
#include "model/PanelFormat.h"
#include "model/PollDevices.h"
#include "model/UnitSaveObjects.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class CByteWriter;
class IDataBaseTable; // the compiler's database definitions
class CPic;
class CUnit;
class IFontTable; // the compiler's font table, filled by the text units
class IUnitSaveObjects;

// Everything one compile reads and changes besides the project model: the
// panel's formats, the picture pool, the colour reduction, the database
// definitions, the font table, the flags that units raise while they are
// written and the save-area cursors. One compile owns one context, so a
// compile on the download worker never shares state with the user interface
// (a project save, a redraw, another compile): each compile starts from a new
// context instead of clearing program-wide variables.
//
// Fields keep the names the rest of the system uses for the state they
// replace. Several parts of the system named the same state twice: the CJK
// font flag is also called g_NeedCjkFont, the save cursors also
// g_SaveWordNext and g_SavePswNext.
class CUnitCompileContext
{
public:
    CUnitCompileContext() = default;
    explicit CUnitCompileContext(const PanelFormat& panel) { SetPanel(panel); }
    CUnitCompileContext(const CUnitCompileContext&) = delete;
    CUnitCompileContext& operator=(const CUnitCompileContext&) = delete;

    // The panel's formats for this compile; the picture pool and the colour
    // reduction take the same copy.
    void SetPanel(const PanelFormat& panel);
    const PanelFormat& Panel() const { return m_panel; }

    // The template units whose download asks for the CJK glyphs of the system
    // font (in a Chinese user interface).
    static bool IsChineseFontTemplate(int32_t templateCode);
    // Raises g_ChineseFontNeeded for such a template unit when the compile's
    // interface language is Chinese; never clears it.
    void NoteTemplateFont(int32_t templateCode);

    // ---- inputs, fixed for the whole compile --------------------------------
    // The interface language (CDisplayApp::GetLanguageName at the start).
    std::string languageName = "English";
    // Project setting: multi-state template graphics become pictures.
    bool g_ConvertStatePictures = false;
    // Set for the PC run-time build: network devices and database too.
    bool g_PcSimulationBuild = false;
    // The devices whose poll tables the compiled screens carry.
    SPollDevices pollDevices;
    // The function library's data-logging save objects (null: none).
    IUnitSaveObjects* saveObjects = nullptr;
    // The PickSave screen with the companions of trend and event units.
    CPic* pickSaveScreen = nullptr;

    // ---- state the units change while the compile runs -------------------------
    // The picture pool: every distinct picture once, referred to by index.
    CImageManager g_PicturePool;

    // Pictures that units render (gradient and hatch shapes, texts with
    // effects) are rendered once per compile: a unit whose picture is decided
    // by its own record alone gets a key (`what` names the kind of picture and
    // its parameters), and a unit whose key is already known takes that
    // picture's pool index instead of rendering it again. The pool would
    // find the same index for the same bytes, so the image does not change.
    // Off: every picture is rendered (the tests compare both ways).
    bool renderPicturesOnce = true;
    // The compile copies the screens' units member by member (CUnit::Clone);
    // off: through their records (the tests compare both ways).
    bool copyUnitsMemberwise = true;
    // False when the unit's picture may depend on more than its record: a
    // property bound to a variable or to another unit, members or variables
    // of its own, a record that cannot be written.
    bool PictureKey(CUnit& unit, std::string_view what, std::string& key) const;
    // The pool index of a picture rendered before under `key`, or nullptr.
    const int* FindRenderedPicture(const std::string& key) const;
    void NoteRenderedPicture(std::string key, int index);
    // Bytes of a record part that a unit renders and that a key of the unit's
    // own decides (a text's glyph mask, decided by its text, font and
    // alignment), rendered once for the size pass and the write: null when
    // not rendered before under `key`, or when rendering once is off.
    const std::vector<uint8_t>* FindRenderedBytes(const std::string& key) const;
    void NoteRenderedBytes(std::string key, std::vector<uint8_t> bytes);
    // The colour reduction for pictures the compile renders.
    CPanelColorQuantizer quantizer;
    // Database definitions registered by the units (PC run-time build): the
    // compiler's table (null while the compiler keeps none).
    IDataBaseTable* dataBase = nullptr;
    // The font table of the compile (null while the compiler keeps none).
    IFontTable* fontTable = nullptr;
    // The system font needs its CJK glyphs (g_NeedCjkFont).
    bool g_ChineseFontNeeded = false;
    // A print unit was compiled.
    bool g_PrintUsed = false;
    // A file-operation action of the second kind was compiled.
    bool g_FileOpBInUse = false;
    // Code numbers of the C-code actions compiled.
    std::vector<int32_t> g_CodeNumbers;
    // Someone links the C-code actions' objects after this compile (the PC
    // run-time and the Windows CE panels do); false: only whether each code
    // compiles counts, and code that compiles alike under any function
    // number is checked once per compile (`checkedCode`, by code) instead
    // of compiled into an object per action.
    bool codeObjectsLinked = true;
    std::unordered_map<std::string, bool> checkedCode;
    // Next free places in the two data-logging save areas (g_SaveWordNext,
    // g_SavePswNext); set from the memory layout when the compile starts.
    int32_t g_FirstSaveCursor = 0;
    int32_t g_SecondSaveCursor = 0;
    // The save objects given out, in the order they were given.
    std::vector<SSaveObjectPlace> saveObjectPlaces;
    // Notes for the user that do not stop the compile, each text once (a unit
    // compiled for a panel that does not show it, a source that is missing).
    // The compile runs away from the user interface: the download shows them
    // with its result.
    std::vector<std::string> unitWarnings;
    void Warn(const std::string& text);
    // Where the compile is: the screen or window whose units it reduces or
    // writes (`Screen 5 "Main"`), set by the compiler; empty outside one.
    std::string place;
    // A note about one unit, naming the place, the unit (its type, its name
    // when it has one, its position) and what happened to it.
    void WarnUnit(const CUnit& unit, const std::string& text);
    // The place and the unit as WarnUnit names them.
    std::string DescribeUnit(const CUnit& unit) const;
    // The C-code actions compiled, by their function number, as
    // DescribeUnit names them (what a failed link reports).
    std::map<int32_t, std::string> codeActions;
    // The first error line of each C code that did not compile, by code, so
    // that an action whose code was checked before is reported alike.
    std::unordered_map<std::string, std::string> codeErrors;
    // The compiler's warnings on each C code that compiled with some (the
    // first, and how many more), by code.
    std::unordered_map<std::string, std::string> codeWarnings;
    // Asked while a C-code compiler runs; true (the download was cancelled)
    // stops it. Empty: never.
    std::function<bool()> codeCancelled;
    // The compile does not wait where a C-code action is written for a check
    // that runs beside it (CCodeCheckAhead): the action's function number
    // goes in as 0 and is filled in when the compile has written every
    // screen and window (CUnitActCode::NumberDeferredActions), in the order
    // of the actions, with the numbers, notes and warnings it would have had
    // then. Only for actions written straight into a screen's or window's
    // bytes (`codeScreenWriter`, set while its units are written); the
    // compiler tells where those bytes went (PlaceDeferredCodes).
    bool deferCodeChecks = false;
    CByteWriter* codeScreenWriter = nullptr;
    struct SDeferredCode
    {
        std::string code;
        std::string title;
        // The action as DescribeUnit named it where it was written.
        std::string who;
        // Where its number goes: in `bytes` once placed, before that in
        // `codeScreenWriter`'s bytes.
        size_t offset = 0;
        std::vector<uint8_t>* bytes = nullptr;
        // Where a warning about it goes among `unitWarnings`.
        size_t warningAt = 0;
    };
    std::vector<SDeferredCode> deferredCodes;
    // The actions of the screen or window just written have their number's
    // place in `bytes` (which stay where they are until the image is laid).
    void PlaceDeferredCodes(std::vector<uint8_t>& bytes);
    // A note like Warn, at `index` among the notes (where it would have come
    // when the action was written); false when the text is there already.
    bool WarnAt(size_t index, const std::string& text);

private:
    PanelFormat m_panel;
    std::unordered_map<std::string, int> m_renderedPictures;
    std::unordered_map<std::string, std::vector<uint8_t>> m_renderedBytes;
};
