#pragma once

#include "model/Unit.h"
#include "model/UnitFieldTable.h"

#include <cstdint>
#include <vector>

// The unit that holds other units as one piece: its members are its sub-unit
// list, in drawing order. It draws, moves and scales them together, exposes
// the four geometry properties, and is dissolved into its members at compile
// time when nothing refers to it. Its project record is the base record.
class CUnitGroup : public CUnitFields<CUnitGroup, CUnit>
{
public:
    static constexpr uint32_t kTypeKey = 107;
    static constexpr uint8_t kDownloadTypeCode = 0x13;
    static constexpr int kTypeNameId = 140;          // language string of the type name
    static constexpr int kSheetCaptionId = 57838;    // language string of the property sheet caption
    static constexpr int kPositionKind = 1;          // property kind: position or size
    // Template type whose groups are always shown (the history event list's
    // frames were saved hidden by older versions).
    static constexpr int kAlwaysShownTemplateType = 68;
    static constexpr uint32_t kMoveAnimalKey = 33026; // the moving-animation unit

    CUnitGroup() = default;
    ~CUnitGroup() override = default;

    const char* GetRuntimeClass() const override { return "CUnitGroup"; }
    // 0x13, the dynamic flag (255 when one of the four geometry bindings is
    // bound), the common part, then x, y, height and width in the panel's
    // value width, each followed by its binding in a dynamic record.
    void WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx) override;
    bool LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx) override;
    // What the reader sets beyond the record: an always shown template is shown.
    void FinishCopy() override;
    bool Simplify(std::unique_ptr<CUnit>& self) override;
    bool Flatten(std::unique_ptr<CUnit>& self, UnitList& out) override;
    // The four geometry properties (strings 111, 112, 132, 133).
    static CUnitFieldTable<CUnitGroup> Fields();
    uint32_t GetTypeKey() const override { return kTypeKey; }
    std::string GetTypeName() const override;
    bool ShowPropertyDialog(CWnd* parent) override;
    // Resizes the group and every member together: the saved geometry is
    // scaled about the corner or edge opposite the handle.
    void TrackResize(CWnd* view, QPoint from, QPoint to, int handle) override;
    // Draws every member when the group is shown.
    void Draw(CDC* dc, bool flag) override;

    // A new picture unit (made by the unit factory) that looks like the
    // group: a 24-bit picture of the members over their common rectangle,
    // transparent where no member drew. Owned by the caller; the group is not
    // changed. Null when the factory builds no picture unit.
    virtual std::unique_ptr<CUnit> ConvertToPicture() const;

    // Exactly two members, at least one of them the moving-animation unit.
    bool IsMoveAnimalPair() const;
    // The moving-animation member's dialog of such a pair; false for any
    // other group.
    bool ShowPairProperties(CWnd* parent);
    // Makes a new group of such a pair follow the path: the named items
    // "AnimalPosX", "AnimalPosY" (the animation's position) and "PosX",
    // "PosY" (the other member's x and y, linked to the first two), the other
    // member moved to the path's first point and the group given its
    // rectangle. False, nothing changed, for any other group or a member
    // whose first two properties are not a position.
    bool MakeMoveAnimalPair();
    // Ungrouping such a pair: the other member's x and y lose their link and
    // the named items are deleted.
    void BreakMoveAnimalPair();

private:
    // Flattens every member into a new list; the sub-unit list is left empty.
    UnitList FlattenMembers();
};

// Template types (the low half of the template code, whatever the version)
// of the XY trend and of its companions in the pick-save screen.
constexpr int kXYTrendTemplateType = 138;
constexpr int kXYTrendCompanionTemplateType = 139;

// The XY-trend companions of a unit (template type 138): `out` is emptied,
// then every unit of `pickSaveUnits` (the pick-save screen's units, in screen
// order) of template type 139 with the unit's link id is appended. False,
// `out` untouched, when the unit is no XY trend.
bool CollectLinkedUnits(const CUnit* unit, const std::vector<CUnit*>& pickSaveUnits, std::vector<CUnit*>& out);
// The link id of an XY trend and the second ids of its companions in `units`;
// false when the unit is no XY trend.
bool CollectLinkedIds(const CUnit* unit, const std::vector<CUnit*>& units, int32_t* linkId,
                      std::vector<uint32_t>* ids);
