#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/OwnerList.h"

class CByteReader;
class CByteWriter;
class CPicView;     // its view
class CTreeNode;
class CUnit;
class CUnitCompileContext;
class CUnitDownloadContext;
class CUnitVar;

// One screen of a project: an ordinary screen, a pop-up window, a system
// screen or window, or one of the special screens holding project-wide units
// (alarm, print, PickSave, common layer). It owns its top-level units in
// drawing order and up to 16 undo levels of its own.
//
// Screen body (little endian):
//   0 i32 number, 4 i32 width, 8 i32 height, 12 u8 display byte,
//   13 u32 background colour, 17 u16 unit count, 19 the unit records.
// Older format versions: below 5 one byte stands between the height and the
// display byte's place and there is no display byte; below 35 no display
// byte; below 36 no colour.
class CPic
{
public:
    using UnitList = COwnerList<CUnit>;

    static constexpr int kUndoLevels = 16;
    static constexpr int kBodyHeaderSize = 19;
    // The format version that the screen template writers always pass.
    static constexpr uint16_t kCurrentVersion = 50;
    // The 16-byte magic of a screen template file: 15 characters and a zero.
    static constexpr char kTemplateMagic[16] = "dorvaScreenTemp";
    static constexpr int kTemplateHeaderSize = 20;

    // One undo level: deep copies of the top-level units, each followed by
    // copies of its companion data objects; `companions[i]` tells how many
    // companion copies follow the unit copy that starts the i-th group. A
    // step that moves units between the screen and the common layer (or
    // deletes units of the common layer) records the common layer's units
    // too, in the same form. The copies keep their units' identities.
    struct UndoLevel
    {
        UnitList units;
        std::vector<int> companions;
        bool withCommonLayer = false;
        UnitList commonUnits;
        std::vector<int> commonCompanions;
        // For each copy of `units` and `commonUnits`, the place its companion
        // had in the PickSave screen's list (-1 for the units themselves):
        // restored, the stores stand where they stood.
        std::vector<int> places, commonPlaces;
    };

    // The editor view showing a screen, read and assigned as a CPicView*.
    // The program counts the screens that have one, so that what frees many
    // screens asks each of them only while some screen is shown at all.
    class COpenView
    {
    public:
        COpenView() = default;
        ~COpenView() { *this = nullptr; }
        COpenView(const COpenView&) = delete;
        COpenView& operator=(const COpenView&) = delete;
        COpenView& operator=(CPicView* view)
        {
            if (!m_view && view)
                s_shown.fetch_add(1, std::memory_order_relaxed);
            else if (m_view && !view)
                s_shown.fetch_sub(1, std::memory_order_relaxed);
            m_view = view;
            return *this;
        }
        operator CPicView*() const { return m_view; }
        // Whether any screen of the program has an editor view.
        static bool AnyShown() { return s_shown.load(std::memory_order_relaxed) != 0; }

    private:
        CPicView* m_view = nullptr;
        static inline std::atomic<int> s_shown{0};
    };

    // Number -1, the panel's default size, display byte 1, the project's
    // background colour.
    CPic();
    // Closes an editor that shows the screen first, then deletes the units
    // and the undo levels.
    virtual ~CPic();
    CPic(const CPic&) = delete;
    CPic& operator=(const CPic&) = delete;

    void SetOwnerNode(CTreeNode* node) { m_ownerNode = node; }
    CTreeNode* OwnerNode() const { return m_ownerNode; }
    void DeleteAllUnits();
    int GetUnitCount() const { return static_cast<int>(m_units.size()); }
    CUnit* AddUnit(std::unique_ptr<CUnit> unit);

    // ---- persistence ---------------------------------------------------------
    // 19 plus the record size of every top-level unit; -1 when a unit cannot
    // be written.
    int GetSaveSize() const;
    // Appends the screen body. False with the reason when a unit cannot be
    // written; the bytes written so far must then be discarded.
    bool WriteToBuffer(CByteWriter& w, std::string* error = nullptr) const;
    // Reads a screen body of the given format version and appends its units.
    // A truncated body, an unknown unit type key or a damaged unit record
    // fails the reader with the reason and leaves the screen as it was.
    bool ReadFromBuffer(CByteReader& r, uint16_t version);
    // The smallest number from 1 up that no screen below ScreenFolder uses.
    static int FirstFreeNumber();

    // Writes "<dir>/<prefix><number>.stp" (dir a host folder): the magic, the
    // template number, the version and the body. A read-only file is not
    // written and the user is told ("File is Read Only!Can't be write!").
    bool SaveAsTemplate(const std::string& dir, const std::string& prefix, uint16_t templateNumber,
                        uint16_t version, std::string* error = nullptr) const;
    // Replaces the screen's units (and its number, size, display byte and
    // colour) from "<dir>/<prefix><number>.stp". True only when the file was
    // opened, has the magic and its body reads whole; otherwise the screen is
    // unchanged.
    bool LoadTemplate(const std::string& dir, const std::string& prefix, std::string* error = nullptr);
    // The same from the bytes of a screen template file.
    bool LoadTemplateBytes(const std::vector<uint8_t>& bytes, std::string* error = nullptr);
    std::vector<uint8_t> TemplateBytes(uint16_t templateNumber, uint16_t version, std::string* error = nullptr) const;

    // ---- undo ----------------------------------------------------------------
    // Records a level (deep copies of every top-level unit and its companion
    // data objects, and with `withCommonLayer` those of the common layer)
    // while the project's undo recording is on; the 17th push drops the
    // oldest level.
    void PushUndo(bool withCommonLayer = false);
    // The level PushUndo would record now, kept aside for a step that may
    // yet change nothing (a press that may not move, a dialog that may be
    // cancelled); none while undo recording is off. Pushed once the step has
    // changed something, it becomes the newest level (the 17th push drops the
    // oldest); a level never pushed costs the screen none of its levels.
    std::optional<UndoLevel> RecordUndo(bool withCommonLayer = false) const;
    void PushUndo(UndoLevel level);
    // Restores the newest level (and the common layer when the level holds
    // it); the companion copies go back into the PickSave screen in place of
    // the companions there now. A restore that would put a unit in two
    // places (one moved to another screen or the common layer since) or
    // take one out of the project (one the common layer took in since) is
    // refused: false with the reason, and nothing changes. A restore of the
    // common layer ends the common layer's own undo levels.
    bool Undo(std::string* refusal = nullptr);
    // Whether the newest level holds the common layer too.
    bool UndoHoldsCommonLayer() const { return m_undoDepth > 0 && m_undo[size_t(m_undoDepth - 1)].withCommonLayer; }
    // Discards the newest level.
    void DropUndo();
    // Discards every level.
    void ClearUndo();
    bool CanUndo() const { return m_undoDepth > 0; }
    int UndoDepth() const { return m_undoDepth; }
    const UndoLevel& UndoLevelAt(int index) const { return m_undo[size_t(index)]; }

    // ---- editor and tree -------------------------------------------------------
    bool IsInTree(const CTreeNode* node) const;

    // ---- compile ---------------------------------------------------------------
    // (Built with the compiler: compile/PicCompile.cpp.)
    // A new screen for the download, outside the project tree: a deep copy of
    // every unit reduced by the compile steps (ReduceUnit), with this screen's
    // number, size, colour and display byte. The numbers of the windows its
    // units open or call are appended. Null with the reason when a unit
    // cannot be copied.
    std::unique_ptr<CPic> BuildDownloadCopy(std::vector<uint16_t>& windowNumbers, CUnitCompileContext& ctx,
                                            std::string* error = nullptr) const;
    // The same screen for the download made of this screen's own units, which
    // it gives up (this screen is left without units): for a compile of a
    // project copy that nobody else reads and nobody compiles again.
    std::unique_ptr<CPic> TakeDownloadCopy(std::vector<uint16_t>& windowNumbers, CUnitCompileContext& ctx);
    // The compile steps on one unit copy, in their order: constant bindings
    // folded, named items resolved to properties, bindings into dead branches
    // cleared, unused variable units deleted, then flattened (or simplified,
    // with named items) and state pictures converted. The units that stand
    // for it are appended to `out`; references to units the steps deleted are
    // cleared. With a compile context, every IF or SWITCH whose bound
    // condition folded to a constant is told to it (WarnUnit): the panel will
    // never choose, and the other alternatives are gone.
    static void ReduceUnit(std::unique_ptr<CUnit> unit, bool convertStatePictures, UnitList& out,
                           CUnitCompileContext* ctx = nullptr);
    // FoldConstantBindings on the unit's whole tree, children first
    // (variables list, then sub-unit list), the unit last.
    static void FoldUnitBindings(CUnit& unit);
    // Size of the compiled screen. Builds and forms this screen's poll tables
    // in the devices first: the first half of CompileToBuffer.
    int GetCompiledSize(CUnitCompileContext& ctx);
    // The compiled screen: background colour, u16 unit count, an entry per
    // top-level unit (hidden units first), then the poll tables of the slave,
    // main and expansion devices (and of the network devices in a PC
    // simulation build). The devices' frame indexes are cleared afterwards.
    std::vector<uint8_t> CompileToBuffer(CUnitCompileContext& ctx);
    // Writes every unit index the record queued (u16, at its place).
    static void WriteUnitIndexes(CByteWriter& w, const CUnitDownloadContext& record);
    // The device variables the screen's units read, in poll order (port,
    // virtual station, station, object, word, sub-address; equal keys keep
    // their collection order).
    void CollectPollVariables(std::vector<CUnitVar*>& sorted) const;
    // Adds the address pairs of the poll variables to their devices' frames.
    void BuildPollTables(CUnitCompileContext& ctx) const;

    // ---- changes passed on to the units (top-level units in list order) ----
    virtual void Scale(double sx, double sy, int mode);
    void DeviceRemoved(int deviceIndex, int mode);
    void FixDeviceAddress(int mode);
    void ReplaceVariable(CUnit* from, CUnit* to);
    bool ReferencesScreen(const std::vector<uint32_t>* numbers) const;

    // ---- fields, in declaration order ---------------------------------------
    int32_t m_number = -1;
    UnitList m_units;                 // top-level units, first drawn first
    COpenView m_openView;             // the editor view showing the screen
    int32_t m_width = 0;
    int32_t m_height = 0;

private:
    // Whether the level can be restored (`common`: the common layer, when the
    // level holds it) without copying or losing a unit.
    bool CanRestore(const UndoLevel& level, const CPic* common, std::string* refusal) const;
    // This screen's number, size, colour and display byte on a download copy,
    // and the numbers of the windows its units open.
    void FinishDownloadCopy(CPic& copy, std::vector<uint16_t>& windowNumbers) const;

    CTreeNode* m_ownerNode = nullptr;
    std::array<UndoLevel, kUndoLevels> m_undo;
    int32_t m_undoDepth = 0;

public:
    int32_t m_display = 1;            // display byte; its low byte is stored
    uint32_t m_background = 0;        // COLORREF
};
