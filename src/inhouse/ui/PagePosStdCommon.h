#pragma once

#include "model/PagePosStdCommonSetup.h"
#include "platform/ui/PropertyPage.h"

#include <QPointer>

#include <utility>

class CUnit;
class QCheckBox;
class QSpinBox;

// The position page of visible units: x, y, width and height in panel
// pixels and the lock flag. On apply it moves and resizes the sheet's unit
// the way a drag in the editor does (commit, track, end), so a composite
// unit carries its members, and locks or unlocks it with its members.
// A place or size that would take the unit or one of its parts past what a
// saved file keeps (an arc's ellipse, a template's parts near the range's
// edge) is refused with the field's name and the values it accepts, so that
// no save fails because of a value this page took.
// Controls: "PosX", "PosY", "PosWidth", "PosHeight", "PosLock".
class CPagePosStdCommon final : public CPropertyPage
{
public:
    CPagePosStdCommon(const SPagePosStdCommonSetup& setup, QWidget* parent = nullptr);

    QPointer<QWidget> m_pOwnerWnd;

    void OnInitDialog() override;
    bool OnApply() override;

    // Coordinates the page accepts: the 16-bit coordinate range, narrowed to
    // what the current panel's value width holds (the position goes to the
    // panel in it); sizes from 0 to the same top.
    static constexpr int kMin = -32768;
    static constexpr int kMax = 32767;
    static std::pair<int, int> Range();

private:
    // Moves, then sizes `unit` to `place` as a drag in the editor does.
    static void Place(CUnit& unit, const SPagePosStdCommonSetup& place);
    // True when a copy of `unit` placed at x, y, width, height saves.
    static bool SavesAt(const CUnit& unit, const int place[4]);
    // False, with the message, when a typed field would make the unit
    // unsaveable.
    bool Saveable(const CUnit& unit, const int typed[4]);

    SPagePosStdCommonSetup m_setup;
    QSpinBox* m_x = nullptr;
    QSpinBox* m_y = nullptr;
    QSpinBox* m_width = nullptr;
    QSpinBox* m_height = nullptr;
    QCheckBox* m_lock = nullptr;
};
