#include "units/actions/UnitActFile.h"

#include "model/UnitDownloadContext.h"
#include "model/UnitSaveContext.h"
#include "model/WriteBinding.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "units/actions/ActionSheet.h"
#include "units/actions/FilePageSetups.h"

#include <algorithm>

namespace {

std::string PathTooLongToSave(size_t length)
{
    return "a file path of " + std::to_string(length) + " characters is longer than the " +
           std::to_string(CUnitActFile::kMaxPath) + " the panel can take";
}
std::string PathTooLongToRead(size_t)
{
    return "a file path is longer than " + std::to_string(CUnitActFile::kMaxPath) + " characters";
}

} // namespace

constexpr STextLimit CUnitActFile::kPathLimit{kMaxPath, PathTooLongToSave, PathTooLongToRead};

namespace {
using U = CUnitActFile;
using R = RecordItem<U>;
constexpr SRecordItem<U> kRecord[] = {
    R::Version(U::kKindVersion),      R::Text(&U::m_firstPath).AtMost(U::kPathLimit),
    R::Binding(&U::m_bindFirstPath),  R::Text(&U::m_secondPath).AtMost(U::kPathLimit),
    R::Binding(&U::m_bindSecondPath), R::I32(&U::m_option),
    R::I32(&U::m_option2),
};
} // namespace

CUnitRecordLayout<CUnitActFile> CUnitActFile::Record() { return kRecord; }

bool CUnitActFile::SavePath(CByteWriter& w, const std::string& path, CUnitSaveContext& ctx)
{
    if (path.size() > kMaxPath) {
        ctx.Fail("a file path of " + std::to_string(path.size()) + " characters is longer than the " +
                 std::to_string(kMaxPath) + " the panel can take");
        return false;
    }
    WriteString32(w, path);
    return true;
}

bool CUnitActFile::LoadPath(CByteReader& r, std::string& path)
{
    if (!ReadString32(r, path))
        return false;
    if (path.size() > kMaxPath) {
        r.Fail("a file path is longer than " + std::to_string(kMaxPath) + " characters");
        return false;
    }
    return true;
}

void CUnitActFile::WriteDownPath(CByteWriter& w, const std::string& path)
{
    // The project writer refuses longer paths; the length and the characters
    // agree whatever the path holds.
    const size_t n = std::min(path.size(), kMaxPath);
    w.U8(uint8_t(n));
    w.Bytes(path.data(), n);
}

bool CUnitActFile::SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const
{
    if (!CUnitAct::SaveToBuffer(w, ctx))
        return false;
    w.U16(kKindVersion);
    if (!SavePath(w, m_firstPath, ctx))
        return false;
    WriteBinding(w, m_bindFirstPath, ctx);
    if (!SavePath(w, m_secondPath, ctx))
        return false;
    WriteBinding(w, m_bindSecondPath, ctx);
    w.I32(m_option);
    w.I32(m_option2);
    return ctx.Ok();
}

bool CUnitActFile::LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx)
{
    if (!CUnitAct::LoadFromBuffer(r, ctx))
        return false;
    r.U16(); // every version reads the same
    if (!LoadPath(r, m_firstPath) || !ReadBinding(r, m_bindFirstPath, ctx))
        return false;
    if (!LoadPath(r, m_secondPath) || !ReadBinding(r, m_bindSecondPath, ctx))
        return false;
    m_option = r.I32();
    m_option2 = r.I32();
    return r.Ok();
}

void CUnitActFile::WriteFileDownload(CByteWriter& w, CUnitDownloadContext& ctx) const
{
    WriteDownPath(w, m_firstPath);
    ctx.Binding(w, m_bindFirstPath);
    WriteDownPath(w, m_secondPath);
    ctx.Binding(w, m_bindSecondPath);
    w.I32(m_option);
    w.U16(uint16_t(GetOption2()));
}

void CUnitActFile::ShowFileSheet(CWnd* parent, const char* className, int captionId, const int32_t* extraOption)
{
    SPropertySheetRequest request = CActionSheet::Begin(*this, className, captionId, parent);
    auto page = std::make_shared<SPageOptFileSetup>();
    page->firstPath = m_firstPath;
    page->secondPath = m_secondPath;
    page->option = m_option;
    page->option2 = GetOption2();
    page->showExtra = extraOption != nullptr;
    page->extraOption = extraOption ? *extraOption : 0;
    request.AddPage("CPageOptFile", std::move(page));
    CActionSheet::Run(request, *this);
}
