#pragma once

#include "model/UnitAct.h"

#include <string>

// Base of the actions that name files for the panel to work on: two paths,
// each of which may instead come from a bound text, and two options. The
// operand of the action part is not used. A path reaches the panel with its
// length in one byte: the project writer refuses a longer one and the pages
// stop at kMaxPath.
class CUnitActFile : public CUnitLayouts<CUnitActFile, CUnitAct>
{
public:
    static constexpr uint16_t kKindVersion = 1;
    static constexpr size_t kMaxPath = 255;
    static constexpr int kFirstPathNameId = 58103;
    static constexpr int kSecondPathNameId = 58110;
    static constexpr int kPathKind = 8;

    const std::string& GetFirstPath() const { return m_firstPath; }
    void SetFirstPath(const std::string& path) { m_firstPath = path; }
    const std::string& GetSecondPath() const { return m_secondPath; }
    void SetSecondPath(const std::string& path) { m_secondPath = path; }
    int32_t GetOption() const { return m_option; }
    void SetOption(int32_t option) { m_option = option; }
    virtual int32_t GetOption2() const { return m_option2; }
    virtual void SetOption2(int32_t option) { m_option2 = option; }

    // A path keeps at most kMaxPath characters: a longer one fails the save,
    // and a record holding one fails the load.
    static const STextLimit kPathLimit;

    // Version 1, first path (32-bit length and characters), its binding,
    // second path, its binding, Option, Option2.
    static CUnitRecordLayout<CUnitActFile> Record();
    // The download writes Option2 in 16 bits (by hand): the pages' limit.
    static std::span<const SDownloadItem<CUnitActFile>> DownloadWidths();
    // Not evaluated on the PC.
    CUnitValue GetValue() override { return CUnitValue::None(VT_RUNTIME); }

    // The common part of the file operations' panel records: each path as a
    // length byte and its characters followed by its binding, then Option
    // (32-bit) and Option2 (low 16 bits).
    void WriteFileDownload(CByteWriter& w, CUnitDownloadContext& ctx) const;

    CUnitBinding m_bindFirstPath;
    CUnitBinding m_bindSecondPath;
    std::string m_firstPath;
    std::string m_secondPath;
    int32_t m_option = 0;
    int32_t m_option2 = 0;

protected:
    // The sheet of file operations A and B: their page (with the extra
    // option when there is one), then the action position page.
    void ShowFileSheet(CWnd* parent, const char* className, int captionId, const int32_t* extraOption);
};

// Rows of the two paths, for the tables of the file actions (the paths are
// texts whose bindings stay for the panel: never folded).
template <class U>
constexpr std::array<SUnitField<U>, 2> FilePathFields(SUnitFieldName firstName)
{
    return {{
        {0, firstName, CUnitActFile::kPathKind, &U::m_firstPath, &U::m_bindFirstPath, EFieldValue::Text,
         EFieldFold::None},
        {1, CUnitActFile::kSecondPathNameId, CUnitActFile::kPathKind, &U::m_secondPath, &U::m_bindSecondPath,
         EFieldValue::Text, EFieldFold::None},
    }};
}
