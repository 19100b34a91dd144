#include "model/UnitRecord.h"

#include "model/Unit.h"
#include "model/UnitSaveContext.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"

bool CUnitRecord::Write(CByteWriter& w, const CUnit& unit, std::string* error)
{
    CUnitSaveContext ctx;
    if (!unit.SaveToBuffer(w, ctx)) {
        if (error)
            *error = ctx.Error();
        return false;
    }
    ctx.ResolveIndexFixups(w);
    return true;
}

std::vector<uint8_t> CUnitRecord::ToBytes(const CUnit& unit, std::string* error)
{
    CByteWriter w;
    if (!Write(w, unit, error))
        return {};
    return w.Take();
}

std::unique_ptr<CUnit> CUnitRecord::Read(CByteReader& r, const UnitFactory& factory)
{
    CUnitLoadContext ctx(factory);
    std::unique_ptr<CUnit> unit = CUnit::ReadChildUnit(r, ctx);
    if (!unit)
        return nullptr;
    CUnit::ResolveUnitFixups(ctx);
    CUnit::ResolveLinkFixups(ctx, unit.get());
    CUnit::ResolveItemSourceFixups(ctx);
    CUnit::ResolveItemForwardFixups(ctx);
    return unit;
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
