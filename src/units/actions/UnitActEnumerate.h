#pragma once

#include "model/UnitAct.h"
#include "model/UnitRecordLayout.h"
#include "units/actions/EnumeratePageSetup.h"

#include <array>
#include <string>

// Has the panel list the files of a folder that match a file-type filter
// ("doc", "cad", "mc", "*" or any other text), with nine numeric parameters.
// The folder path may come from a bound text. The operand is not used. Path
// and filter reach the panel with one length byte each: the project writer
// refuses longer ones and the page refuses them.
class CUnitActEnumerate final : public CUnitLayouts<CUnitActEnumerate, CUnitAct>
{
public:
    static constexpr uint32_t kTypeKey = 32910;
    static constexpr uint8_t kDownloadTypeCode = 0x5F;
    static constexpr uint16_t kKindVersion = 1;
    static constexpr int kCaptionId = 58091;
    static constexpr int kPathNameId = 58095;
    static constexpr size_t kMaxText = 255;
    static constexpr const char* kTypeName = "Enumerate";

    uint32_t GetTypeKey() const override { return kTypeKey; }
    std::string GetTypeName() const override { return kTypeName; }

    virtual std::string GetPath() const { return m_path; }
    virtual void SetPath(const std::string& path) { m_path = path; }
    virtual std::string GetFilter() const { return m_filter; }
    virtual void SetFilter(const std::string& filter) { m_filter = filter; }
    // The nine parameters; parameter 4 holds 0 to 3 (its combo box's entries).
    virtual int32_t GetParam1() const { return m_params[0]; }
    virtual void SetParam1(int32_t value) { m_params[0] = value; }
    virtual int32_t GetParam2() const { return m_params[1]; }
    virtual void SetParam2(int32_t value) { m_params[1] = value; }
    virtual int32_t GetParam3() const { return m_params[2]; }
    virtual void SetParam3(int32_t value) { m_params[2] = value; }
    virtual int32_t GetParam4() const { return m_params[3]; }
    virtual void SetParam4(int32_t value) { m_params[3] = value; }
    virtual int32_t GetParam5() const { return m_params[4]; }
    virtual void SetParam5(int32_t value) { m_params[4] = value; }
    virtual int32_t GetParam6() const { return m_params[5]; }
    virtual void SetParam6(int32_t value) { m_params[5] = value; }
    virtual int32_t GetParam7() const { return m_params[6]; }
    virtual void SetParam7(int32_t value) { m_params[6] = value; }
    virtual int32_t GetParam8() const { return m_params[7]; }
    virtual void SetParam8(int32_t value) { m_params[7] = value; }
    virtual int32_t GetParam9() const { return m_params[8]; }
    virtual void SetParam9(int32_t value) { m_params[8] = value; }

    // After the action part: version 1, path (32-bit length and
    // characters), its binding, filter, the nine parameters (32-bit each).
    // Path and filter are refused beyond 255 characters, saving and reading.
    static CUnitRecordLayout<CUnitActEnumerate> Record();
    // Always dynamic: path (length byte, characters, binding), filter, then
    // parameters 1 to 9 as 16, 16, 32, 8, 32, 16, 32, 32 and 32 bits.
    static SDownloadLayout<CUnitActEnumerate> Download();
    // Parameters 1 to 9, path and filter.
    static CUnitPageExchange<CUnitActEnumerate, SPageEnumerateSetup> Page();
    // The path with its binding (never folded).
    static CUnitFieldTable<CUnitActEnumerate> Fields();
    CUnitValue GetValue() override { return CUnitValue::None(VT_RUNTIME); }
    bool ShowPropertyDialog(CWnd* parent) override;

    std::string m_path;
    CUnitBinding m_bindPath;
    std::string m_filter;
    std::array<int32_t, 9> m_params{};
};
