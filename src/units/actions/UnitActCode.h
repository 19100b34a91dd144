#pragma once

#include "model/CodeToolChain.h"
#include "model/UnitAct.h"

#include <string>
#include <vector>

class CUnitCompileContext;

// A piece of the user's C code that the panel runs as an action. The code is
// compiled on the PC into the object of function f<N> in the code work
// folder; the download record carries only N, which the download writer
// gives (the largest number of the compile + 1) and keeps in the operand.
// The action has no bindable properties and no value on the PC; its record
// holds the unit part, a title and the code, not the action part.
class CUnitActCode final : public CUnitAct
{
public:
    static constexpr uint32_t kTypeKey = 33024;
    static constexpr uint8_t kDownloadTypeCode = 0x54;
    static constexpr uint16_t kKindVersion = 0;
    static constexpr int kTypeNameId = 57996;
    // The record counts the title's bytes (with the zero) in one byte and the
    // code's in 16 bits.
    static constexpr size_t kMaxTitle = 254;
    static constexpr size_t kMaxCode = 0xFFFE;

    uint32_t GetTypeKey() const override { return kTypeKey; }
    std::unique_ptr<CUnit> CopySelf() const override { return CopyOf(*this); }
    std::string GetTypeName() const override;

    // Refuses (with a reason) a title or code longer than its length field counts.
    bool SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const override;
    bool LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx) override;
    // What the reader sets beyond the record: no operand, texts up to their zero.
    void FinishCopy() override;
    // 0x54, never dynamic: the function number. The real write numbers and
    // compiles the code; a failed compile sends 0 and uses up no number.
    // When the compile's objects are not linked, equal code is checked once
    // (CUnitCompileContext::codeObjectsLinked) and the numbers are the same.
    void WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx) override;

    int GetPropertyCount() const override { return 0; }
    bool GetProperty(int, void**, CUnitBinding**) override { return false; }
    int GetPropertyIndex(const void*) const override { return 0xFF; }
    void ListProperties(std::vector<std::string>& names, std::vector<int>& kinds) const override;
    CUnitValue GetPropertyValue(int) override { return CUnitValue::None(VT_MISSING); }
    void FoldConstantBindings() override {}
    CUnitValue GetValue() override { return CUnitValue::None(VT_NONE); }
    bool ShowPropertyDialog(CWnd* parent) override;

    // Gives the actions whose numbers the compile left for later
    // (CUnitCompileContext::deferredCodes) their numbers, in their order,
    // waiting for the checks still under way; their bytes, the compile's
    // numbers, notes and warnings become what they would have been had each
    // been numbered where it was written.
    static void NumberDeferredActions(CUnitCompileContext& compile);
    // The actions numbered that way, in all (tests).
    static size_t DeferredInAll();
    // The number the next C-code action of a compile gets: the largest of
    // `numbers` above 0, + 1.
    static int32_t NextCodeNumber(const std::vector<int32_t>& numbers);
    // Whether the code compiles, or fails, alike under every function number.
    static bool CompilesAlikeUnderAnyNumber(const std::string& code);
    // The tool chain of the open project's panel (the Windows CE one for a
    // "KV85" model).
    static CCodeToolChain ToolChainOf(const std::string& panelName);

    // Compiles the code as function f<N> (N the current number; 0 only checks
    // the code) with `chain`.
    CCodeToolChain::SCompile Compile(CCodeToolChain& chain) const;
    // Stores the code, then compiles it with the open project's tool chain.
    CCodeToolChain::SCompile SetCodeAndCompile(const std::string& code);

    std::string m_title;
    std::string m_code;
};
