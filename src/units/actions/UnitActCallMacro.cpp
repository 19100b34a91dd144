#include "units/actions/UnitActCallMacro.h"

#include "model/AppServices.h"
#include "model/UnitDownloadContext.h"
#include "model/UnitSaveContext.h"
#include "model/UnitServices.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "units/actions/ActionSheet.h"
#include "units/actions/CallMacroPageSetup.h"

std::string CUnitActCallMacro::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

bool CUnitActCallMacro::SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const
{
    if (!CUnitAct::SaveToBuffer(w, ctx))
        return false;
    w.U16(kKindVersion);
    WriteString32(w, m_macroName);
    w.I32(m_option);
    return ctx.Ok();
}

bool CUnitActCallMacro::LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx)
{
    if (!CUnitAct::LoadFromBuffer(r, ctx))
        return false;
    r.U16(); // every version reads the same
    m_macroName.clear();
    if (!ReadString32(r, m_macroName))
        return false;
    m_option = r.I32();
    return r.Ok();
}

void CUnitActCallMacro::WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx)
{
    m_dynamic = 0;
    WriteDownloadHead(w, ctx, kDownloadTypeCode);
    w.U8(uint8_t(m_option));
    w.I32(FindMacroIndex());
}

int CUnitActCallMacro::FindMacroIndex() const
{
    const std::vector<std::string> names = AppServices().MacroFunctionNames();
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == m_macroName)
            return int(i);
    return -1;
}

bool CUnitActCallMacro::ShowPropertyDialog(CWnd*)
{
    SPropertySheetRequest request = CActionSheet::Begin(*this, "CUnitActCallMacro", kTypeNameId, nullptr);
    auto page = std::make_shared<SPageCallMacroSetup>();
    page->name = GetMacroName();
    page->option = GetOptionFlag();
    page->functions = AppServices().MacroFunctionNames();
    request.AddPage("CPageCallMacro", std::move(page));
    CActionSheet::Run(request, *this);
    return true;
}
