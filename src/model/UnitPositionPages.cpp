#include "model/PagePosActCommonSetup.h"
#include "model/PagePosStdCommonSetup.h"
#include "model/Unit.h"
#include "model/UnitRecordLayout.h"

namespace {


// The lock flag as a check box: back, a checked box stores 1 and a cleared
// one 0, through SetLocked so that the unit's members take the lock too; a
// lock that already holds that value is left alone.
template <class S>
constexpr SPageConvert<CUnit, S> kLocked = {
    [](const CUnit& u, S& s) { s.lock = u.m_lock; },
    [](CUnit& u, const S& s) {
        const int lock = s.lock != 0 ? 1 : 0;
        if (lock != u.m_lock)
            u.SetLocked(lock);
    },
};

using SStd = SPagePosStdCommonSetup;
// The page only tells whether the layout mode is 0; it never changes it.
constexpr SPageConvert<CUnit, SStd> kLayoutModeZero = {
    [](const CUnit& u, SStd& s) { s.layoutModeZero = u.m_layoutMode == 0; },
    [](CUnit&, const SStd&) {},
};
constexpr SPagePair<CUnit, SStd> kPosition[] = {
    {&CUnit::m_x, &SStd::x},
    {&CUnit::m_y, &SStd::y},
    {&CUnit::m_width, &SStd::width},
    {&CUnit::m_height, &SStd::height},
    {&CUnit::m_lock, &SStd::lock, kLocked<SStd>},
    {&CUnit::m_layoutMode, &SStd::layoutModeZero, kLayoutModeZero},
};

using SAct = SPagePosActCommonSetup;
constexpr SPagePair<CUnit, SAct> kActionPosition[] = {
    {&CUnit::m_x, &SAct::x},
    {&CUnit::m_y, &SAct::y},
    {&CUnit::m_lock, &SAct::lock, kLocked<SAct>},
    {&CUnit::m_display, &SAct::display},
};

} // namespace

CUnitPageExchange<CUnit, SPagePosStdCommonSetup> CUnit::PositionPage() { return kPosition; }
CUnitPageExchange<CUnit, SPagePosActCommonSetup> CUnit::ActionPositionPage() { return kActionPosition; }

std::shared_ptr<SPagePosActCommonSetup> SPagePosActCommonSetup::Of(const CUnit& unit)
{
    auto setup = std::make_shared<SPagePosActCommonSetup>();
    UnitRecord::ToPage(unit, CUnit::ActionPositionPage(), *setup);
    return setup;
}
