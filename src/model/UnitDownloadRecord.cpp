#include "model/Unit.h"

#include "model/UnitCompileContext.h"
#include "model/UnitDownloadCodes.h"
#include "model/UnitDownloadContext.h"
#include "model/UnitFactory.h"
#include "platform/ByteWriter.h"

#include <algorithm>
#include <cstring>

// The common part of CUnit's download record and its size.

namespace {

// A list's count is a u16 on the panel; no more records follow than the
// count announces.
constexpr size_t kMaxListedUnits = 0xFFFF;

void WriteUnitList(CByteWriter& w, CUnitDownloadContext& ctx, const CUnit::UnitList& list)
{
    const size_t count = std::min(list.size(), kMaxListedUnits);
    w.U16(uint16_t(count));
    for (size_t i = 0; i < count; ++i)
        list[i]->WriteDownloadRecord(w, ctx);
}

} // namespace

void CUnit::WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx)
{
    // The unit's index is its place in the record's list, taken before its
    // children: a pre-order walk, members before variables.
    ctx.AddRecordUnit(this);
    ctx.Compile().NoteTemplateFont(m_templateCode);
    WriteUnitList(w, ctx, m_subUnits);
    WriteUnitList(w, ctx, m_vars);
}

void CUnit::WriteDownloadHead(CByteWriter& w, CUnitDownloadContext& ctx, uint8_t typeCode)
{
    w.U8(typeCode);
    w.U8(uint8_t(m_dynamic));
    CUnit::WriteDownloadRecord(w, ctx);
}

int CUnit::GetDownloadSize(CUnitCompileContext& compile)
{
    CByteWriter counter = CByteWriter::Counter();
    CUnitDownloadContext ctx(compile, CUnitDownloadContext::EPass::Size);
    WriteDownloadRecord(counter, ctx);
    return int(counter.Size());
}

int CUnit::GetBindingDownSize(const CUnitBinding& binding)
{
    if (binding.variable)
        return 3;
    if (binding.Source())
        return 4;
    return 1;
}

uint16_t CUnit::GetUnitCount() const
{
    uint16_t count = 1;
    for (const auto& u : m_subUnits)
        count = uint16_t(count + u->GetUnitCount());
    for (const auto& u : m_vars)
        count = uint16_t(count + u->GetUnitCount());
    return count;
}

// The class of the code, built with its constructor's defaults through the
// unit factory's table of classes, so that a class becomes available here the
// moment the factory has it. Null for a code without a class and while the
// class is not built.
std::unique_ptr<CUnit> CUnit::CreateUnitByCode(int downloadType)
{
    const char* className = UnitDownloadCodes::ClassNameOfCode(downloadType);
    if (!className)
        return nullptr;
    for (const CUnitFactory::ClassKey& key : CUnitFactory::ClassKeys())
        if (key.create && std::strcmp(key.className, className) == 0)
            return key.create();
    return nullptr;
}
