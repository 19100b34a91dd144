#pragma once

#include "model/TemplatePlugin.h"

#include <cstdint>

class CUnit;
class CUnitVar;

// The data stores that chart templates keep in the PickSave screen: a time
// trend that records its samples (template type 144, its pick action's
// no-companion flag cleared) and a history table (80) have a data sampling
// unit (30) with their link id; an event history (151) an event store (152)
// with its link id; an XY trend (138) one store (139) per curve, with its
// link id and the curve's number as second id; a trend chart (31) one data
// object per trend curve with the curve's trend data number.
//
// A time trend that stops recording leaves its store where it is (the
// PickSave screen may be open in an editor with the store selected); the
// user deletes it there.
//
// Their dialogs call Update after OK. It gives the view ids no other view
// of the project uses (a second unit placed from the same template starts
// with the first one's ids), adds the stores that are missing, takes the
// sampled addresses over from the view. Ids that are already the view's own
// are kept, so a dialog closed without changes changes nothing.
namespace ChartCompanions {

using UnitList = ITemplatePlugin::UnitList;

// Whether the view keeps data stores at all (time trend: its flag).
bool Records(const CUnit& view);

// The stores of `view` in `pickSave`, in the order of its curves.
std::vector<CUnit*> StoresOf(const CUnit& view, const UnitList& pickSave);

// Brings the stores of `view` in step with it; true when the view or the
// list changed.
bool Update(CUnit& view, UnitList& pickSave);

// The sampling settings of a store: period (0.1 s) and samples kept.
struct SSampling
{
    int32_t period = 10;
    int32_t count = 100;
};
SSampling SamplingOf(const CUnit& store);
// Sets them on every record action of the store; true when one changed.
bool SetSampling(CUnit& store, const SSampling& sampling);

} // namespace ChartCompanions
