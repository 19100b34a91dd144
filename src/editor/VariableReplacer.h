#pragma once

#include <functional>
#include <memory>
#include <string>

class CUnit;
class CUnitVar;
class CUnitVarRead;

// The replace-variable dialog's model: a source and a target address (held
// by READ units), the number of consecutive registers and the scope (0 the
// screen in the focused editor, 1 every screen of the project). Replace
// lets every variable unit whose address matches a source address take the
// matching target address, one register after the other, in the order that
// never moves a unit twice when the runs overlap. The choices are kept in
// the user's option file ("software" "ReplaceObjNum", "ReplaceObjScreen";
// the addresses in sections "ReplaceSourceVar" and "ReplaceTargetVar").
class CVariableReplacer
{
public:
    static constexpr int kMinCount = 1;
    static constexpr int kMaxCount = 1024;

    // What one replacement of a pair of addresses does: the focused
    // screen's (the document's ReplaceVariables) for scope 0.
    using ScreenReplace = std::function<void(CUnit* from, CUnit* to)>;

    enum class Result { Replaced, NoTarget, SameAddress, NoScreen, BadCount };

    CVariableReplacer();
    ~CVariableReplacer();
    CVariableReplacer(const CVariableReplacer&) = delete;
    CVariableReplacer& operator=(const CVariableReplacer&) = delete;

    int count = 1;
    int scope = 1;

    // Reads the count, the scope and both addresses from the option file
    // (empty path: the user's option file).
    void Load(const std::string& optionFile = {});
    // Writes them back.
    void Save(const std::string& optionFile = {}) const;

    CUnitVarRead* Source() const { return m_source.get(); }
    CUnitVarRead* Target() const { return m_target.get(); }

    // A working copy for the address page: of the source (or a new
    // address); of the target, or of the source when the target's kind
    // differs from the source's.
    std::unique_ptr<CUnitVarRead> SourceCopy() const;
    std::unique_ptr<CUnitVarRead> TargetCopy() const;
    // The source takes the edited address. A source of another kind than
    // before drops the target (true then): the old target cannot match.
    bool SetSource(const CUnitVar& edited);
    void SetTarget(const CUnitVar& edited);
    // A new kind (UnitType) for both addresses, each refitted to its device;
    // false when the kind is the source's already.
    bool SetKind(int kind);

    // Saves the choices, then replaces `count` registers from the source and
    // target addresses, in the screen (scope 0, through `focusedScreen`,
    // which is empty without a focused editor) or in every screen of the
    // project (scope 1: the common layer, the screens, the print, PickSave
    // and alarm screens, the system screens, the windows, the system,
    // alarm and print windows). Nothing is replaced when the target is
    // missing, both addresses are equal, the count is out of range or scope
    // 0 has no screen.
    Result Replace(const ScreenReplace& focusedScreen, const std::string& optionFile = {});

private:
    std::unique_ptr<CUnitVarRead> m_source;
    std::unique_ptr<CUnitVarRead> m_target;
};
