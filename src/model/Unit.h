#pragma once

#include "model/UnitBinding.h"
#include "model/UnitItem.h"
#include "model/UnitValue.h"
#include "model/ValuePtr.h"
#include "platform/ChunkHeap.h"
#include "platform/OwnerList.h"

#include <QPoint>
#include <QRect>

#include <cstdint>
#include <memory>
#include <new>
#include <ostream>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

class CByteReader;
class CByteWriter;
class CDC;                  // the drawing wrapper over QPainter
class CWnd;                 // the editor view as the units see it
class CUnitCompileContext;  // state of one compile
class CUnitDownloadContext; // state of writing one download record
class CUnitLoadContext;
class CUnitSaveContext;
struct SPagePosActCommonSetup;
struct SPagePosStdCommonSetup;
template <class U, class S> class SPagePair;

// Base of every screen element and every action. A unit has a rectangle, an
// optional name, a template code, a lock and flags, two owned lists of child
// units (its variable units and its members), a table of named items, four
// geometry bindings and layout data. Everything else is reached through the
// virtual operations below, which the editor, the project file, the compiler
// and the in-house libraries all drive; their order is kept as the system has
// always had it.
//
// Property indexes of the base: 0 x, 1 y, 2 height, 3 width (height before
// width). The bindings are stored in the order x, y, width, height.
class CUnit
{
public:
    // Most units own no variable unit and no member, or one of each: the
    // first is kept inside the list (OwnerList.h).
    using UnitList = COwnerList<CUnit>;
    using ItemTable = std::vector<std::unique_ptr<CUnitItem>>;

    // Unit data version written into every unit record now.
    static constexpr uint16_t kDataVersion = 8;

    // Flags word values.
    static constexpr int32_t kFlagHidden = 1;
    static constexpr int32_t kFlagCopyXToVariable = 2;
    static constexpr int32_t kFlagCopyYToVariable = 4;

    // Template code of a built-in unit (template type 0xFFFF).
    static constexpr int32_t kNoTemplate = -1;

    CUnit();
    CUnit& operator=(const CUnit&) = delete;

    // Units read from a project file come from the reading thread's chunks
    // (ChunkHeap.h); every unit is still deleted on its own.
    static void* operator new(size_t size) { return CChunkHeap::Allocate(size); }
    static void operator delete(void* memory, size_t size) noexcept { CChunkHeap::Free(memory, size); }
    // The form a class aligned beyond the chunks' alignment would be made
    // with: such a unit class does not compile, rather than getting less
    // alignment than it asks for.
    template <typename Unit = CUnit>
    static void* operator new(size_t size, std::align_val_t)
    {
        static_assert(!std::is_same_v<Unit, Unit>, "a unit class cannot be aligned beyond CChunkHeap::kAlignment");
        return CChunkHeap::Allocate(size);
    }

    // A copy of the unit with everything it owns (variable units, members,
    // named items), equal to what writing the unit's record and reading it
    // back gives, without the record: every reference into the unit's tree
    // (bindings, item sources and forwards) names the copy's own unit or
    // item, and a reference the record could not keep (a unit outside the
    // tree, a forward to a unit written after its item) is dropped as the
    // reader drops it. Null when a unit of the tree has no member-wise copy
    // (CopySelf); the caller then copies through the record.
    std::unique_ptr<CUnit> Clone() const;

    // ---- virtual operations, in table order ---------------------------------

    // Name of the class's run-time class record; classes without one of their
    // own answer "CUnit". Use dynamic_cast to test for a class.
    virtual const char* GetRuntimeClass() const;
    // Deletes the variable units, then the member units, then the items with
    // their forward lists; never the units that bindings refer to.
    virtual ~CUnit();
    // Kept for the table only: units persist through SaveToBuffer.
    virtual void Serialize(void* archive);
    // Checks the ownership invariants (no null children) in debug builds.
    virtual void AssertValid() const;
    // A one-line description for diagnostics.
    virtual void Dump(std::ostream& out) const;

    virtual void DeviceRemoved(int deviceIndex, int mode);
    virtual void FixDeviceAddress(int mode);
    virtual void CollectReadVariables(std::vector<CUnit*>& out);
    // Appends the unit record at the writer's position; false (with the
    // reason in the context) when the unit cannot be written.
    virtual bool SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const;
    // The base part of the download record: the unit joins the record's list
    // of units, then the u16 count and the records of the sub-unit list and
    // the u16 count and the records of the variables list. A class writes its
    // type code and dynamic flag first (WriteDownloadHead) and its fields
    // after, deciding the flag as it starts.
    virtual void WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx);
    // Reads the record after its type key; false when the reader failed.
    virtual bool LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx);
    virtual int GetItemValue(CUnitItem* item);
    virtual int ReadItemValue(CUnitItem* item);
    virtual void SetItemValue(CUnitItem* item, int value);
    virtual void StoreProportions(int mode, const QRect* parent);
    virtual void ScaleAbout(int originX, int originY, double sx, double sy);
    virtual void ApplyProportions(const QRect& parent);
    virtual void GatherWindowNumbers(std::vector<uint16_t>& out);
    // Compile steps that replace a unit by what the panel needs of it. `self`
    // owns this unit on entry. Simplify leaves in `self` the unit that stands
    // for this one (this unit, or another one and this one deleted) and returns
    // true, or empties `self` (this unit deleted) and returns false when nothing
    // is left. Flatten moves the units that stand for this one to the end of
    // `out` (this unit, or others and this one deleted); `self` is empty
    // afterwards. Both refuse (false, nothing changed) when `self` does not
    // hold this unit.
    virtual bool Simplify(std::unique_ptr<CUnit>& self);
    virtual bool Flatten(std::unique_ptr<CUnit>& self, UnitList& out);
    virtual void UnlinkBindingsTo(const std::vector<CUnit*>& removed);
    virtual void CollectDeadBranches(std::vector<CUnit*>& out);
    virtual CUnit* ResolveItemTarget(CUnitItem* item, void** valueField);
    virtual void ResolveItemBindings();
    virtual void FoldConstantBindings();
    virtual CUnitValue GetValue();
    virtual CUnitValue GetPropertyValue(int index);
    virtual int LinkItemToChild(int item, int childRef, int index);
    virtual std::unique_ptr<CUnit> CreateUnitByCode(int downloadType);
    virtual int GetPropertyCount() const = 0;
    virtual void SetLocked(int locked);
    virtual void BindItemToUnit(int item, CUnit* source, int index);
    // Exact size of the download record, children included. The base counts
    // what WriteDownloadRecord writes (which also decides the dynamic flag),
    // so classes need not override it.
    virtual int GetDownloadSize(CUnitCompileContext& compile);
    virtual bool BindItemToVariable(CUnitItem* item, CUnit* variable);
    virtual bool GetProperty(int index, void** valueField, CUnitBinding** binding);
    virtual int GetPropertyIndex(const void* valueField) const;
    virtual uint32_t GetTypeKey() const = 0;
    // Exact size of the unit record, children included. The base counts what
    // SaveToBuffer writes, so classes need not override it; -1 when the unit
    // cannot be written.
    virtual int GetSaveSize() const;
    virtual void ListProperties(std::vector<std::string>& names, std::vector<int>& kinds) const = 0;
    virtual std::string GetTypeName() const = 0;
    virtual bool ShowPropertyDialog(CWnd* parent);
    virtual void EndCreate(CWnd* view, int x, int y, int* trackMode);
    virtual int GetCursorAt(int x, int y);
    virtual void RestoreGeometry();
    virtual void CommitGeometry();
    virtual void BeginCreate(int x, int y);
    virtual void ReservedHook(int a, int b, int c);
    virtual void EndTrack(CWnd* view, int x, int y, int* trackMode);
    virtual void TrackCreate(CDC* dc, int x, int y);
    virtual void TrackMove(CWnd* view, QPoint from, QPoint to);
    virtual int HitTest(int x, int y);
    virtual void TrackResize(CWnd* view, QPoint from, QPoint to, int handle);
    virtual void DrawHandles(CDC* dc, bool primary);
    virtual void Draw(CDC* dc, bool flag) = 0;
    virtual bool CopyBaseAttributes(const CUnit* from);
    virtual bool SetDefaultColors(uint32_t contrast, uint32_t normal);
    virtual bool ReferencesScreen(const std::vector<uint32_t>* numbers);
    virtual void ReplaceVariable(CUnit* from, CUnit* to);
    virtual bool AdaptToPanelColors();
    virtual void ScaleBy(double sx, double sy, int mode);
    virtual void UnlockAll();

    // Whether property `index` keeps its value in a 32-bit number field
    // (int32_t or uint32_t). A named item's value is such a number, and
    // GetItemValue, ReadItemValue and SetItemValue read and write no other
    // field: texts, doubles, bytes and byte strings are reached through
    // their bindings only. The base answers for the four geometry fields; a
    // class whose GetProperty hands out other fields says which of them are
    // 32-bit numbers (the field tables say it of every row).
    virtual bool IsIntProperty(int index);
    // The value field of a property forward when it is a 32-bit number
    // property of the forward's unit (IsIntProperty), else null.
    static void* ForwardIntField(const CUnitRef& ref);

    // ---- editing geometry ---------------------------------------------------

    // Handle numbers of HitTest and TrackResize (and the view's drag modes).
    enum : int {
        kHitOutside = 0,
        kHitInside = 2,
        kHandleTopLeft = 3,
        kHandleTop = 4,
        kHandleTopRight = 5,
        kHandleRight = 6,
        kHandleBottomRight = 7,
        kHandleBottom = 8,
        kHandleBottomLeft = 9,
        kHandleLeft = 10,
    };
    // Track modes of EndTrack and EndCreate: idle, creating, moving; 3 and
    // above resize by the handle of that number.
    enum : int { kTrackIdle = 0, kTrackCreate = 1, kTrackMove = 2 };
    // Fill colour of the handles of a selected unit that is not the primary one.
    static constexpr uint32_t kSecondaryHandleColor = 0x808080;

    // Whether (x, y) lies within the handle tolerance (g_HandleSize) of (px, py),
    // edges included. The two are the same test.
    static bool PointNearPoint(int x, int y, int px, int py);
    static bool PointNearXY(int x, int y, int px, int py);
    // One handle square centred on (x, y) in the handle colour for this unit.
    void DrawHandle(CDC* dc, int x, int y, bool primary) const;
    // Grows the rectangle by g_HandleSize on every side and normalises it.
    static void InflateByHandle(QRect& r);
    // Rubber-band selection: both corners of the field rectangle inside r
    // (normalised in place); false without a rectangle.
    bool IsInsideRect(QRect* r) const;
    // (x, y, width, height) of the fields, as stored (not normalised).
    QRect FieldRect() const { return QRect(m_x, m_y, m_width, m_height); }

    // ---- layout ---------------------------------------------------------------

    // x and y as the bindings give them (an int value), else the fields.
    void GetBoundPosition(QPoint& out) const;
    // The rectangle as the bindings give it; width and height at least 1.
    void GetBoundRect(QRect& out) const;
    // Replaces the colour by the nearest one the panel can show.
    static void ToPanelColor(uint32_t& colour);

    // ---- binding resolution and typed reads ---------------------------------
    // The unit they are called on plays no part: the binding says everything.
    // `type` (may be null) receives the code after the read.

    static CUnitValue ResolveBinding(const CUnitBinding& binding);
    // The compile step's rule for one bindable value: a constant of the
    // value's type is stored and the binding dropped; no value, or a missing
    // source, drops the binding and the stored constant stays; a value known
    // only on the panel keeps its binding.
    static void FoldIntBinding(CUnitBinding& binding, int32_t& field);
    static void FoldColorBinding(CUnitBinding& binding, uint32_t& field);
    static int32_t GetBindingInt(const CUnitBinding& binding, int* type = nullptr);
    static int32_t GetBindingLong(const CUnitBinding& binding, int* type = nullptr);
    static float GetBindingFloat(const CUnitBinding& binding, int* type = nullptr);
    static double GetBindingDouble(const CUnitBinding& binding, int* type = nullptr);
    static uint32_t GetBindingColor(const CUnitBinding& binding, int* type = nullptr);
    static std::string GetBindingString(const CUnitBinding& binding, int* type = nullptr);
    // The first 4 bytes of the bound value with its code (5 for a colour);
    // 0 with the code kept when there is no value.
    static uint32_t GetBindingRaw(const CUnitBinding& binding, int* type = nullptr);

    // ---- named items -------------------------------------------------------

    // Value of one of this unit's named items: its own binding when that gives
    // anything, else the first forward; none with code 14 for an unknown item.
    CUnitValue GetItemSourceValue(CUnitItem* item);
    // The item at list index `itemIndex` and its own binding; false when the
    // index is not below the number of items.
    bool GetItemSourceBinding(int itemIndex, CUnitItem** item, CUnitBinding* out) const;
    // The item at a list index, null when there is none.
    CUnitItem* ItemAt(int index) const;
    // Whether an item position belongs to this unit's item table.
    bool HasItem(const CUnitItem* item) const { return IndexOfItem(m_items, item) >= 0; }
    // Appends a named item and returns its position.
    CUnitItem* AddItem(std::unique_ptr<CUnitItem> item);

    // ---- download record helpers ------------------------------------------------

    // Bytes of a binding's download form: 3 bound to a variable, 4 linked to a
    // unit, 1 unbound.
    static int GetBindingDownSize(const CUnitBinding& binding);
    // The unit and every unit nested in its lists, in 16 bits (the count in
    // front of each unit of a compiled screen).
    uint16_t GetUnitCount() const;

    // ---- project record helpers ---------------------------------------------

    static int GetBindingSaveSize(const CUnitBinding& binding);
    // Whether a binding's link names a property (kind 1) or a named item
    // (kind 0) of its source, the only links a record keeps.
    static bool IsWritableLink(const CUnitBinding& binding);
    // Reads one binding in the form this unit's data version selects and
    // queues its references for resolution.
    bool ReadBinding(CByteReader& r, CUnitBinding& out, CUnitLoadContext& ctx) const;
    // Reads past one binding in the form this unit's data version selects,
    // keeping nothing of it (a binding an older record held and the class no
    // longer has): no reference of it is queued.
    bool SkipBinding(CByteReader& r) const;
    // Reads a type key, creates the unit through the context's factory, lets
    // it read itself. Null (the reader failed) for an unknown key, a nesting
    // too deep or a damaged record; nothing of the failed unit survives.
    static std::unique_ptr<CUnit> ReadChildUnit(CByteReader& r, CUnitLoadContext& ctx);
    static int IndexOfUnit(const std::vector<const CUnit*>& list, const CUnit* unit);
    static int IndexOfItem(const ItemTable& items, const CUnitItem* item);
    static void AddIndexFixup(CUnitSaveContext& ctx, size_t place, const CUnit* unit);

    // Whether a link to property `index` of `unit` names one of its properties.
    static bool LinksToProperty(CUnit& unit, int index);
    // Resolution after a whole record is read, in this order.
    static void ResolveUnitFixups(CUnitLoadContext& ctx);
    static void ResolveLinkFixups(CUnitLoadContext& ctx, const CUnit* topLevel);
    static void ResolveItemSourceFixups(CUnitLoadContext& ctx);
    static void ResolveItemForwardFixups(CUnitLoadContext& ctx);

    // String forms for the unit classes. The 8-bit form cannot hold more than
    // 255 characters: a longer text fails the save with a clear reason.
    static void WriteString32(CByteWriter& w, const std::string& text);
    static void WriteString8(CByteWriter& w, const std::string& text, CUnitSaveContext& ctx);
    // A stored length of 0 or less reads nothing and leaves `out` unchanged.
    static bool ReadString32(CByteReader& r, std::string& out);

    // ---- template units -------------------------------------------------------

    // The template plug-in library of the unit's template type: the program
    // folder and SoftWare.ini [TempDLL] "DLLName<type>" (empty without one).
    std::string GetTemplateLibraryName() const;
    // The unit to keep in place of a unit just read: the unit itself, or the
    // installed newer version of its template filled by the template's
    // plug-in from the old unit. Children are upgraded first. When the chain
    // cannot be completed (no plug-in, an upgrade export or an intermediate
    // template file missing) the unit is kept and the reason is added to
    // `notes` (logged when null).
    static std::unique_ptr<CUnit> UpgradeTemplateUnit(std::unique_ptr<CUnit> unit,
                                                      std::vector<std::string>* notes = nullptr);

    // ---- compile steps -----------------------------------------------------------

    // Appends the variable of every bound property of the tree: the variables
    // list first, then the sub-unit list, then this unit's own properties. A
    // variable used by several bindings is appended as often.
    void CollectBoundVariables(std::vector<CUnit*>& out);
    // Deletes the variable units of the tree's variables lists that are not in
    // `keep`. Only bindings that GetProperty reaches count as uses.
    void DeleteUnreferencedVariables(const std::vector<CUnit*>& keep);
    // Turns the state graphics of a multi-state template unit of this tree
    // into pictures, chosen by the template type; true when this unit's type
    // is one of them or a member converted some.
    bool ConvertStatePictures();
    // Replaces the group at `position` of the sub-unit list by a picture of
    // it (with its first text kept beside the picture in a new group);
    // nothing for a unit that is no group or a group that gives no picture.
    void ConvertStateChild(size_t position);
    // Gives the trend and event template units of the tree their data-logging
    // storage through the compile's save objects, advancing its save-area
    // cursors; then the variables list and the sub-unit list. Run on the
    // project's own units when a compile starts.
    void AssignSaveObjects(CUnitCompileContext& ctx);

    // ---- tree helpers ---------------------------------------------------------

    // Whether this unit is in the list or inside the child lists of a listed unit.
    bool ContainsUnit(const std::vector<CUnit*>& list) const;
    // Every binding of the tree that follows a property or named item of
    // `source` itself loses that link (its variable stays): for a unit taken
    // out of `source` before `source` goes.
    void UnfollowSource(const CUnit* source);
    CUnit* AddVariable(std::unique_ptr<CUnit> unit);
    CUnit* AddSubUnit(std::unique_ptr<CUnit> unit);

    // ---- the position pages ------------------------------------------------------

    // What the two position pages show of any unit, in both directions
    // (UnitRecordLayout.h, "Page exchange"): the page of visible units (the
    // rectangle, the lock, whether the layout mode is 0) and the page of
    // actions, variable units, keys and arrays (the label's place, the lock,
    // the display flag). The lock is stored through SetLocked, so members
    // lock with their unit; the layout mode only shows.
    static std::span<const SPagePair<CUnit, SPagePosStdCommonSetup>> PositionPage();
    static std::span<const SPagePair<CUnit, SPagePosActCommonSetup>> ActionPositionPage();

    // ---- proportions ------------------------------------------------------------

    // The place and size within the parent's rectangle, as fractions of it
    // (proportional layout, StoreProportions). Kept out of line, as only
    // members of a group hold other than zeros: a unit that never stored any
    // reads zeros.
    struct SProportions
    {
        double fx = 0, fy = 0, fw = 0, fh = 0;
        bool operator==(const SProportions&) const = default;
    };
    const SProportions& Proportions() const { return m_proportions.Get(); }
    SProportions& EditProportions() { return m_proportions.Edit(); }

    // ---- fields, in declaration order ---------------------------------------

    ItemTable m_items;               // named items, in display order
    UnitList m_vars;                 // owned variable units
    UnitList m_subUnits;             // owned member units
    int32_t m_flags = 0;
    int32_t m_display = 1;           // 1: the unit draws itself
    int32_t m_dynamic = 0;           // 0 or 255, second byte of the download record
    int32_t m_lock = 0;
    int32_t m_savedX = 0, m_savedY = 0, m_savedWidth = 0, m_savedHeight = 0;
    int32_t m_x = 0, m_y = 0, m_width = 0, m_height = 0;
    int32_t m_linkId = 0;
    int32_t m_linkId2 = 0;
    std::string m_name;
    int32_t m_templateCode = kNoTemplate;
    CUnitBinding m_bindX;
    CUnitBinding m_bindY;
    CUnitBinding m_bindWidth;        // property 3
    CUnitBinding m_bindHeight;       // property 2
    CValuePtr<SProportions> m_proportions; // Proportions()
    int32_t m_layoutMode = 1;
    uint16_t m_dataVersion = 0;      // meaningful only in a loaded unit

protected:
    // Copies the unit's own fields; the lists and the items stay empty (Clone
    // fills them) and bindings keep their references until Clone redirects
    // them.
    CUnit(const CUnit& other);

    // ---- member-wise copy (Clone) ------------------------------------------------

    // A copy of this unit alone, of its own class, made by its copy
    // constructor; null for a class that copies only through its record.
    virtual std::unique_ptr<CUnit> CopySelf() const;
    template <class T> static std::unique_ptr<CUnit> CopyOf(const T& unit) { return std::make_unique<T>(unit); }
    // False for a class whose record keeps none of the unit's lists and
    // items: its copy gets none, and references into them become none.
    virtual bool RecordKeepsLists() const { return true; }
    // Appends every binding the unit record of this class writes (the base
    // four, the bindings GetProperty gives, and those a class keeps beside
    // its properties). A binding may be given more than once.
    virtual void CollectBindings(std::vector<CUnitBinding*>& out);
    // Run on a copy once its lists are copied, before its references are
    // redirected: what the class's record reader does after reading, beyond
    // setting fields.
    virtual void FinishCopy();

    // True in the constructors of a unit that a reader's factory is making
    // for a record (ReadChildUnit): the record sets every field it holds
    // next, so a default that only the record would replace (one that takes
    // memory or work to make) can be left out.
    bool IsMadeForRecord() const;

    // Type code, dynamic flag (m_dynamic) and the base part: the head of every
    // class's download record.
    void WriteDownloadHead(CByteWriter& w, CUnitDownloadContext& ctx, uint8_t typeCode);

    // Runs `fn` on every unit of the variables list, then of the sub-unit list
    // (or the other way round).
    template <typename Fn> void ForVarsThenSubs(Fn fn)
    {
        for (auto& u : m_vars)
            fn(*u);
        for (auto& u : m_subUnits)
            fn(*u);
    }
    template <typename Fn> void ForSubsThenVars(Fn fn)
    {
        for (auto& u : m_subUnits)
            fn(*u);
        for (auto& u : m_vars)
            fn(*u);
    }

    // Property binding pushes of BindItemToVariable / BindItemToUnit.
    static CUnitBinding* ForwardBinding(const CUnitRef& ref);

private:
    // Makes the unit of a record with the context's factory (null for a key
    // it does not know), telling its constructors so (IsMadeForRecord).
    static std::unique_ptr<CUnit> MakeForRecord(CUnitLoadContext& ctx, uint32_t key);
};
