// Must not compile: a unit class aligned beyond what the chunk heap gives
// its objects would get less alignment than it asks for. The test
// compile_fail.over_aligned_unit expects the compiler to say why.
#include "units/shapes/UnitPaintRect.h"

#include <memory>

struct alignas(2 * CChunkHeap::kAlignment) SOverAlignedRect : CUnitPaintRect
{
};

std::unique_ptr<CUnit> MakeOverAligned() { return std::make_unique<SOverAlignedRect>(); }
