#include "model/UnitRecord.h"

#include "model/Unit.h"
#include "model/UnitSaveContext.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"

namespace {

// Runs `run` on the lists a thread keeps from one record to the next (those
// of a read, or of a write), marked busy meanwhile. The lists are emptied
// whatever way the record ends: what they point to belongs to that record
// (and nothing a factory holds outlives a read either).
template <class TReused, class TRun>
auto WithReused(TReused& reused, TRun&& run)
{
    struct SRelease
    {
        TReused& reused;
        ~SRelease()
        {
            reused.ctx.Clear();
            reused.busy = false;
        }
    };
    reused.busy = true;
    const SRelease release{reused};
    return run(reused.ctx);
}

bool WriteRecord(CByteWriter& w, const CUnit& unit, CUnitSaveContext& ctx, std::string* error)
{
    if (!unit.SaveToBuffer(w, ctx)) {
        if (error)
            *error = ctx.Error();
        return false;
    }
    ctx.ResolveIndexFixups(w);
    return true;
}

// The lists of the record being written, kept from one record to the next,
// as those of a read are (below).
struct SReusedSaveContext
{
    CUnitSaveContext ctx;
    bool busy = false;
};
thread_local SReusedSaveContext t_reusedSave;

} // namespace

bool CUnitRecord::Write(CByteWriter& w, const CUnit& unit, std::string* error)
{
    SReusedSaveContext& reused = t_reusedSave;
    if (reused.busy) {
        CUnitSaveContext ctx;
        return WriteRecord(w, unit, ctx, error);
    }
    return WithReused(reused, [&](CUnitSaveContext& ctx) { return WriteRecord(w, unit, ctx, error); });
}

std::vector<uint8_t> CUnitRecord::ToBytes(const CUnit& unit, std::string* error)
{
    CByteWriter w;
    if (!Write(w, unit, error))
        return {};
    return w.Take();
}

namespace {

// The lists of the record being read, kept from one record to the next: a
// screen is a run of records, and new lists for each would be a few
// allocations per unit. A record read while another one is (a unit's reader
// may read records of its own) gets lists of its own.
struct SReusedContext
{
    CUnitLoadContext ctx{UnitFactory()};
    bool busy = false;
};
thread_local SReusedContext t_reused;

std::unique_ptr<CUnit> ReadRecord(CByteReader& r, CUnitLoadContext& ctx)
{
    std::unique_ptr<CUnit> unit = CUnit::ReadChildUnit(r, ctx);
    if (!unit)
        return nullptr;
    CUnit::ResolveUnitFixups(ctx);
    CUnit::ResolveLinkFixups(ctx, unit.get());
    CUnit::ResolveItemSourceFixups(ctx);
    CUnit::ResolveItemForwardFixups(ctx);
    return unit;
}

} // namespace

std::unique_ptr<CUnit> CUnitRecord::Read(CByteReader& r, const UnitFactory& factory)
{
    SReusedContext& reused = t_reused;
    if (reused.busy) {
        CUnitLoadContext ctx(factory);
        return ReadRecord(r, ctx);
    }
    reused.ctx.factory = factory;
    return WithReused(reused, [&](CUnitLoadContext& ctx) { return ReadRecord(r, ctx); });
}

std::unique_ptr<CUnit> CUnitRecord::FromBytes(const std::vector<uint8_t>& bytes, const UnitFactory& factory,
                                              std::string* error)
{
    CByteReader r(bytes);
    std::unique_ptr<CUnit> unit = Read(r, factory);
    if (!unit && error)
        *error = r.Error();
    return unit;
}
