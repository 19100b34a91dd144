#include "units/actions/UnitActCode.h"

#include "model/DeviceConfig.h"
#include "model/PanelFamily.h"
#include "model/UnitCompileContext.h"
#include "model/UnitDownloadContext.h"
#include "model/UnitLoadContext.h"
#include "model/UnitSaveContext.h"
#include "model/UnitServices.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "platform/WinText.h"
#include "units/actions/ActionSheet.h"
#include "units/actions/CodePageSetup.h"

#include <algorithm>
#include <atomic>
#include <regex>
#include <string>
#include <vector>

namespace {

std::atomic<size_t> g_deferredInAll{0};

// The first line of a compiler's list that says `kind` ("error", "warning"),
// else its first line at all.
std::string FirstLine(const std::string& list, const char* kind)
{
    std::string first;
    for (std::string line : CWinText::Lines(list)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        if (!line.empty() && line.find(std::string(kind) + ":") != std::string::npos)
            return line;
        if (first.empty())
            first = line;
    }
    return first;
}

// What the warning of a failed compile quotes: the error list's first error,
// else why the compiler did not run to its end.
std::string FirstErrorLine(const CCodeToolChain::SCompile& result)
{
    const std::string line = FirstLine(result.errorList, "error");
    if (!line.empty())
        return line;
    return result.failure.empty() ? "the compiler gave no message" : result.failure;
}

// The compiler's warnings on a code that compiles, as one note's text
// (empty: none): each place where the code always stops (a trap, which
// stops the action on the panel), else the first warning, and how many
// more there are.
std::string WarningText(const CCodeToolChain::SCompile& result)
{
    if (!result.ok || result.warnings.empty())
        return {};
    std::vector<std::string> warnings;
    std::vector<std::string> named;
    for (std::string line : CWinText::Lines(result.warnings)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        if (line.find("warning:") == std::string::npos)
            continue;
        warnings.push_back(line);
        if (line.find("warning: this always stops") != std::string::npos)
            named.push_back(line);
    }
    if (warnings.empty())
        return {};
    if (named.empty())
        named.push_back(warnings.front());
    std::string text;
    for (const std::string& line : named)
        text += (text.empty() ? "" : "; ") + line;
    const size_t more = warnings.size() - named.size();
    if (more > 0)
        text += " (and " + std::to_string(more) + (more == 1 ? " more warning)" : " more warnings)");
    return text;
}

// Whether code that compiles alike under any number compiles, checked once
// per compile; a compiler that did not run to its end is asked again next time.
bool CheckedAlike(CUnitCompileContext& compile, CCodeToolChain& chain, const std::string& code)
{
    const auto found = compile.checkedCode.find(code);
    if (found != compile.checkedCode.end())
        return found->second;
    const CCodeToolChain::SCompile checked = chain.Check(code);
    if (!checked.ok)
        compile.codeErrors[code] = FirstErrorLine(checked);
    else if (const std::string warned = WarningText(checked); !warned.empty())
        compile.codeWarnings[code] = warned;
    if (checked.failure.empty())
        compile.checkedCode.emplace(code, checked.ok);
    return checked.ok;
}

// The action's function number once it is known whether its code compiles
// (`number` when it does, else 0), with what the compile keeps of it; `who`
// names it as DescribeUnit does. The warning of code that does not compile,
// or that compiles with the compiler's warnings, goes at `*warningAt` among
// the notes (null: after them); true when it was added.
int32_t NumberAction(CUnitCompileContext& compile, bool ok, int32_t number, const std::string& who,
                     const std::string& title, const std::string& code, const size_t* warningAt, bool* warned)
{
    std::string text;
    if (ok) {
        compile.g_CodeNumbers.push_back(number);
        compile.codeActions[number] = who + (title.empty() ? std::string() : " \"" + title + "\"");
        const auto found = compile.codeWarnings.find(code);
        if (found == compile.codeWarnings.end())
            return number;
        text = who + ": its C code \"" + title + "\" compiles with a warning: " + found->second;
    } else {
        text = who + ": its C code \"" + title + "\" does not compile, so the panel gets no function for it "
               "(function 0): " + compile.codeErrors[code];
    }
    if (warningAt) {
        *warned = compile.WarnAt(*warningAt, text);
    } else {
        compile.Warn(text);
    }
    return ok ? number : 0;
}

} // namespace

std::string CUnitActCode::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

bool CUnitActCode::SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const
{
    if (m_title.size() > kMaxTitle || m_code.size() > kMaxCode) {
        ctx.Fail(m_title.size() > kMaxTitle ? "A C-code title of more than 254 characters cannot be saved."
                                            : "C code of more than 65534 characters cannot be saved.");
        return false;
    }
    // The unit part alone: this kind keeps no operand.
    if (!CUnit::SaveToBuffer(w, ctx))
        return false;
    w.U16(kKindVersion);
    w.U8(uint8_t(m_title.size() + 1));
    w.Bytes(m_title);
    w.U8(0);
    w.U16(uint16_t(m_code.size() + 1));
    w.Bytes(m_code);
    w.U8(0);
    return ctx.Ok();
}

void CUnitActCode::FinishCopy()
{
    m_title.assign(m_title.c_str());
    m_code.assign(m_code.c_str());
    m_operand = 0;
}

bool CUnitActCode::LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx)
{
    if (!CUnit::LoadFromBuffer(r, ctx))
        return false;
    r.U16(); // every version reads the same
    const uint8_t titleLength = r.U8();
    std::string title(titleLength, '\0');
    if (!r.Ok() || (titleLength > 0 && !r.Bytes(title.data(), titleLength)))
        return false;
    const uint16_t codeLength = r.U16();
    std::string code(codeLength, '\0');
    if (!r.Ok() || (codeLength > 0 && !r.Bytes(code.data(), codeLength)))
        return false;
    // Each text ends at its zero; the stored length says where the record goes on.
    m_title.assign(title.c_str());
    m_code.assign(code.c_str());
    m_operand = 0;
    return true;
}

int32_t CUnitActCode::NextCodeNumber(const std::vector<int32_t>& numbers)
{
    int32_t largest = 0;
    for (int32_t n : numbers)
        largest = std::max(largest, n);
    return largest + 1;
}

bool CUnitActCode::CompilesAlikeUnderAnyNumber(const std::string& code)
{
    // The generated source differs by the function's name f<N> and the
    // file's f<N>.cpp alone. Code that could see either (a name f<digit...>,
    // names pasted together, the file's or function's name, an included
    // file that could ask for them) is compiled under its own number.
    // Lines spliced by a backslash, digraphs and universal character names
    // could spell any of these, so they count too.
    static const std::regex functionName("(^|[^A-Za-z0-9_])f[0-9]");
    for (const char* word : {"##", "%:", "FILE", "FUNC", "func", "include", "\\\n", "\\\r", "\\u", "\\U"})
        if (code.find(word) != std::string::npos)
            return false;
    return !std::regex_search(code, functionName);
}

CCodeToolChain CUnitActCode::ToolChainOf(const std::string& panelName)
{
    return CCodeToolChain(IsCePanelName(panelName));
}

CCodeToolChain::SCompile CUnitActCode::Compile(CCodeToolChain& chain) const { return chain.Compile(m_operand, m_code); }

CCodeToolChain::SCompile CUnitActCode::SetCodeAndCompile(const std::string& code)
{
    m_code = code;
    CCodeToolChain chain = ToolChainOf(DeviceConfig().g_Panel.GetName());
    return Compile(chain);
}

void CUnitActCode::WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx)
{
    m_dynamic = 0;
    WriteDownloadHead(w, ctx, kDownloadTypeCode);
    if (!ctx.IsSizing() && !w.IsCounting()) {
        CUnitCompileContext& compile = ctx.Compile();
        const bool alike = !compile.codeObjectsLinked && CompilesAlikeUnderAnyNumber(m_code);
        if (alike && compile.deferCodeChecks && &w == compile.codeScreenWriter
            && (!compile.deferredCodes.empty() || compile.checkedCode.count(m_code) == 0)) {
            // Its check runs beside the compile: numbered at the end.
            CUnitCompileContext::SDeferredCode deferred;
            deferred.code = m_code;
            deferred.title = m_title;
            deferred.who = compile.DescribeUnit(*this);
            deferred.offset = w.Pos();
            deferred.warningAt = compile.unitWarnings.size();
            compile.deferredCodes.push_back(std::move(deferred));
            m_operand = 0;
            w.I32(0);
            return;
        }
        // The numbers of the actions before this one first.
        NumberDeferredActions(compile);
        const int32_t number = NextCodeNumber(compile.g_CodeNumbers);
        CCodeToolChain chain = ToolChainOf(compile.Panel().panelModelName);
        chain.cancelled = compile.codeCancelled;
        bool ok = false;
        if (alike) {
            // No object of this compile is linked: the number only needs
            // the code to compile, which equal code does under any number.
            ok = CheckedAlike(compile, chain, m_code);
        } else {
            m_operand = number;
            const CCodeToolChain::SCompile made = Compile(chain);
            ok = made.ok;
            if (!ok)
                compile.codeErrors[m_code] = FirstErrorLine(made);
            else if (const std::string warned = WarningText(made); !warned.empty())
                compile.codeWarnings[m_code] = warned;
        }
        m_operand = NumberAction(compile, ok, number, compile.DescribeUnit(*this), m_title, m_code, nullptr, nullptr);
    }
    w.I32(m_operand);
}

void CUnitActCode::NumberDeferredActions(CUnitCompileContext& compile)
{
    if (compile.deferredCodes.empty())
        return;
    std::vector<CUnitCompileContext::SDeferredCode> deferred = std::move(compile.deferredCodes);
    compile.deferredCodes.clear();
    CCodeToolChain chain = ToolChainOf(compile.Panel().panelModelName);
    chain.cancelled = compile.codeCancelled;
    for (size_t i = 0; i < deferred.size(); ++i) {
        const CUnitCompileContext::SDeferredCode& action = deferred[i];
        const int32_t number = NextCodeNumber(compile.g_CodeNumbers);
        const bool ok = CheckedAlike(compile, chain, action.code);
        bool warned = false;
        const int32_t operand =
            NumberAction(compile, ok, number, action.who, action.title, action.code, &action.warningAt, &warned);
        // The notes of the actions after it move up with it.
        if (warned)
            for (size_t j = i + 1; j < deferred.size(); ++j)
                if (deferred[j].warningAt >= action.warningAt)
                    ++deferred[j].warningAt;
        if (action.bytes) {
            std::vector<uint8_t>& bytes = *action.bytes;
            if (action.offset + 4 <= bytes.size())
                for (int k = 0; k < 4; ++k)
                    bytes[action.offset + size_t(k)] = uint8_t(uint32_t(operand) >> (8 * k));
        } else if (compile.codeScreenWriter) {
            compile.codeScreenWriter->PatchU32(action.offset, uint32_t(operand));
        }
    }
    g_deferredInAll.fetch_add(deferred.size(), std::memory_order_relaxed);
}

size_t CUnitActCode::DeferredInAll() { return g_deferredInAll.load(std::memory_order_relaxed); }

void CUnitActCode::ListProperties(std::vector<std::string>& names, std::vector<int>& kinds) const
{
    names.clear();
    kinds.clear();
}

bool CUnitActCode::ShowPropertyDialog(CWnd* parent)
{
    SPropertySheetRequest request = CActionSheet::Begin(*this, "CUnitActCode", kTypeNameId, parent);
    auto page = std::make_shared<SPageCodeSetup>();
    page->title = m_title;
    page->code = m_code;
    request.AddPage("CPageCode", std::move(page));
    CActionSheet::Run(request, *this);
    return true;
}
