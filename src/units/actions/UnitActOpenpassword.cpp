/*
 * Describes an action that carries a single number, by means of two constant tables: one lays out
 * the download record, the other presents the operand as a field. Nothing is computed here, since
 * the value is known only at run time.
 */
#include "units/actions/UnitActOpenpassword.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitServices.h"
#include "platform/ByteWriter.h"
#include "units/actions/ActionSheet.h"

namespace {
using ActOpenpasswordUnit = CUnitActOpenpassword;
using ActOpenpasswordDownItem = DownloadItem<ActOpenpasswordUnit>;
// The number takes 32 bits, so 100000 goes out whole; the level of CUnitActPassword is cut to one
// byte instead.
constexpr SDownloadItem<ActOpenpasswordUnit> kActOpenpasswordDownload[] = {
    ActOpenpasswordDownItem::I32(&ActOpenpasswordUnit::m_operand, &ActOpenpasswordUnit::m_bindOperand)};
} // namespace

SDownloadLayout<CUnitActOpenpassword> CUnitActOpenpassword::Download()
{
    return {ActOpenpasswordUnit::kDownloadTypeCode, EDownDynamic::Bound, kActOpenpasswordDownload};
}

namespace {
using ActOpenpasswordUnit = CUnitActOpenpassword;
constexpr SUnitField<ActOpenpasswordUnit> kActOpenpasswordFields[] = {
    ActOpenpasswordUnit::OperandField<ActOpenpasswordUnit>(ActOpenpasswordUnit::kNumberNameId)};
} // namespace

CUnitFieldTable<CUnitActOpenpassword> CUnitActOpenpassword::Fields() { return kActOpenpasswordFields; }

std::string CUnitActOpenpassword::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

bool CUnitActOpenpassword::ShowPropertyDialog(CWnd*)
{
    // The page is built from the unit and its ids alone; the parent window is not used.
    CActionSheet::ShowValuePage(*this, "CUnitActOpenpassword", kCaptionId, kLabelId);
    return true;
}
