#pragma once

#include "model/UnitFieldTable.h"

#include <QPoint>

#include <cstdint>
#include <vector>

// The moving animation: a path of points drawn with the mouse, the travel
// time of every segment in tenths of a second, and the optional Enable and
// Reset control variables (owned through the variables list). The editor
// shows the path as a dotted line; grouped with one other unit it makes a
// moving-animation pair whose member follows the path on the panel.
//
// Properties: 0 position x, 1 position y (the first point; known only on the
// panel), 2 Enable, 3 Reset, 4 a value only the panel updates.
class CUnitMoveAnimal : public CUnitFields<CUnitMoveAnimal, CUnit>
{
public:
    static constexpr uint32_t kTypeKey = 33026;
    static constexpr uint8_t kDownloadTypeCode = 0x55;
    static constexpr int kTypeNameId = 57998;
    static constexpr uint16_t kVersion = 1;
    // The panel counts the points in 16 bits; a path has at least one.
    static constexpr size_t kMaxPoints = 65535;

    CUnitMoveAnimal() = default;
    ~CUnitMoveAnimal() override = default;

    const char* GetRuntimeClass() const override { return "CUnitMoveAnimal"; }
    // The base record, then version 1, Enable, option and Reset (u8 each),
    // the u32 point count, the points, the segment times (u32) and the
    // Enable and Reset bindings. A path without points, or with more than
    // the panel counts, is refused.
    bool SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const override;
    // 0x55, the dynamic flag (Enable or Reset bound), the common part, the
    // position, Enable and Reset (with their bindings in a dynamic record),
    // the option, the panel value, the u16 point count, the first point and
    // every further point as a step from the one before with its time.
    void WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx) override;
    // Versions 0 (16-bit times) and 1.
    bool LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx) override;
    // What the reader sets beyond the record: the position at the first point.
    void FinishCopy() override;
    static CUnitFieldTable<CUnitMoveAnimal> Fields();
    uint32_t GetTypeKey() const override { return kTypeKey; }
    std::string GetTypeName() const override;
    bool ShowPropertyDialog(CWnd* parent) override;

    // ---- drawing the path -------------------------------------------------------------
    // Appends a point (nothing beyond kMaxPoints).
    void BeginCreate(int x, int y) override;
    void TrackCreate(CDC* dc, int x, int y) override;
    // While drawing (mode 1) the rectangle follows the points and drawing
    // goes on; otherwise the geometry is committed.
    void EndTrack(CWnd* view, int x, int y, int* trackMode) override;
    // The double click: every segment gets its length in pixels as its time.
    void EndCreate(CWnd* view, int x, int y, int* trackMode) override;
    int GetCursorAt(int x, int y) override;
    void RestoreGeometry() override;
    void CommitGeometry() override;
    void TrackMove(CWnd* view, QPoint from, QPoint to) override;
    void TrackResize(CWnd*, QPoint, QPoint, int) override {}
    void Draw(CDC* dc, bool flag) override;

    // The rectangle becomes the bounding box of the path; commits.
    void FitRectToPath();
    // Replaces the path and its times (times: one fewer than the points);
    // false, nothing changed, for a path the record could not hold.
    bool SetPath(std::vector<QPoint> points, std::vector<uint32_t> times);

    int32_t m_nReset = 0;
    CUnitBinding m_bindReset;
    int32_t m_nEnable = 1;
    int32_t m_bOption = 1;
    CUnitBinding m_bindEnable;
    std::vector<QPoint> m_aPoints;
    std::vector<uint32_t> m_aTimes;
    int32_t m_ptPositionX = 0, m_ptPositionY = 0;
    int32_t m_nPanelValue = 0;
    // Bindings of properties 0, 1 and 4: in memory only.
    CUnitBinding m_bindPositionX, m_bindPositionY, m_bindPanelValue;
    QPoint m_ptLastMouse;
    std::vector<QPoint> m_aSavedPoints;
};
