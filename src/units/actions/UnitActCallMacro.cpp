/*
 * Turns a macro function's stored name into the list index that the download record carries. The
 * project record keeps the name and the option, while the index is searched for again whenever a
 * record is written, so it follows the project's current list. The download writer first lets the
 * layout write the record, then repeats the search to decide whether to warn.
 */
#include "units/actions/UnitActCallMacro.h"

#include "model/AppServices.h"
#include "model/UnitCompileContext.h"
#include "model/UnitDownloadContext.h"
#include "model/UnitSaveContext.h"
#include "model/UnitServices.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "units/actions/ActionSheet.h"
#include "units/actions/CallMacroPageSetup.h"

namespace {
using ActCallMacroUnit = CUnitActCallMacro;
using ActCallMacroRecItem = RecordItem<ActCallMacroUnit>;
constexpr SRecordItem<ActCallMacroUnit> kActCallMacroRecord[] = {
    ActCallMacroRecItem::Version(ActCallMacroUnit::kKindVersion),
    ActCallMacroRecItem::Text(&ActCallMacroUnit::m_macroName), ActCallMacroRecItem::I32(&ActCallMacroUnit::m_option)};
using ActCallMacroDownItem = DownloadItem<ActCallMacroUnit>;
// The order here is the byte order of the record: one byte of option, then four bytes of index. An
// option of 0x101 would go out as 0x01.
constexpr SDownloadItem<ActCallMacroUnit> kActCallMacroDownload[] = {
    ActCallMacroDownItem::U8(&ActCallMacroUnit::m_option),
    ActCallMacroDownItem::Computed(
        ERecordForm::I32, [](const ActCallMacroUnit& u) { return int32_t(u.FindMacroIndex()); })};
} // namespace

CUnitRecordLayout<CUnitActCallMacro> CUnitActCallMacro::Record() { return kActCallMacroRecord; }
SDownloadLayout<CUnitActCallMacro> CUnitActCallMacro::Download()
{
    return {ActCallMacroUnit::kDownloadTypeCode, EDownDynamic::Never, kActCallMacroDownload};
}

void CUnitActCallMacro::WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx)
{
    CUnitLayouts<CUnitActCallMacro, CUnitAct>::WriteDownloadRecord(w, ctx);
    // Sizing and counting passes write no real record, so they leave before the warning and the
    // compile is not told more than once per action. Index 0 is a valid function, hence the test
    // for >= 0.
    if (ctx.IsSizing() || w.IsCounting() || FindMacroIndex() >= 0)
        return;
    ctx.Compile().WarnUnit(*this, m_macroName.empty()
                                      ? std::string("it names no macro function, so the panel calls none (index -1).")
                                      : "the macro function \"" + m_macroName
                                            + "\" does not exist (renamed or deleted?), so the panel calls none "
                                              "(index -1).");
}

std::string CUnitActCallMacro::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

int CUnitActCallMacro::FindMacroIndex() const
{
    // The list is fetched on each call, not cached. With the names "Init", "Stop", "Stop", the
    // name "Stop" gives 1.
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
    // The page gets its own copy of the names, taken when the dialog opens.
    page->functions = AppServices().MacroFunctionNames();
    request.AddPage("CPageCallMacro", std::move(page));
    CActionSheet::Run(request, *this);
    return true;
}
