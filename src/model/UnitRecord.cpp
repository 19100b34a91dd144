#include "model/UnitRecord.h"

#include "model/Unit.h"
#include "model/UnitSaveContext.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"

namespace {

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
    struct SRelease
    {
        SReusedSaveContext& reused;
        ~SRelease()
        {
            reused.ctx.Clear();
            reused.busy = false;
        }
    };
    reused.busy = true;
    const SRelease release{reused};
    return WriteRecord(w, unit, reused.ctx, error);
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
    // The lists are emptied whatever way the read ends: what they point to
    // belongs to this record.
    struct SRelease
    {
        SReusedContext& reused;
        ~SRelease()
        {
            // Nothing a factory holds outlives the read either.
            reused.ctx.Clear();
            reused.busy = false;
        }
    };
    reused.busy = true;
    const SRelease release{reused};
    reused.ctx.factory = factory;
    return ReadRecord(r, reused.ctx);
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
