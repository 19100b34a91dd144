#include "model/PagePosActCommonSetup.h"
#include "model/PagePosStdCommonSetup.h"
#include "model/Unit.h"
#include "model/UnitRecordLayout.h"

namespace {

using U = CUnit;

// The lock flag as a check box: back, a checked box stores 1 and a cleared
// one 0, through SetLocked so that the unit's members take the lock too; a
// lock that already holds that value is left alone.
template <class S>
constexpr SPageConvert<U, S> kLocked = {
    [](const U& u, S& s) { s.lock = u.m_lock; },
    [](U& u, const S& s) {
        const int lock = s.lock != 0 ? 1 : 0;
        if (lock != u.m_lock)
            u.SetLocked(lock);
    },
};

using SStd = SPagePosStdCommonSetup;
// The page only tells whether the layout mode is 0; it never changes it.
constexpr SPageConvert<U, SStd> kLayoutModeZero = {
    [](const U& u, SStd& s) { s.layoutModeZero = u.m_layoutMode == 0; },
    [](U&, const SStd&) {},
};
constexpr SPagePair<U, SStd> kPosition[] = {
    {&U::m_x, &SStd::x},
    {&U::m_y, &SStd::y},
    {&U::m_width, &SStd::width},
    {&U::m_height, &SStd::height},
    {&U::m_lock, &SStd::lock, kLocked<SStd>},
    {&U::m_layoutMode, &SStd::layoutModeZero, kLayoutModeZero},
};

using SAct = SPagePosActCommonSetup;
constexpr SPagePair<U, SAct> kActionPosition[] = {
    {&U::m_x, &SAct::x},
    {&U::m_y, &SAct::y},
    {&U::m_lock, &SAct::lock, kLocked<SAct>},
    {&U::m_display, &SAct::display},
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
