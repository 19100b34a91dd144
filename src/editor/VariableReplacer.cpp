/*
 * Keeps a source and a target address with a count and a scope, stores them in an option file and
 * replaces a run of consecutive registers. Setters change the kept addresses, while the page works
 * on copies that come back through SetSource and SetTarget. Replace checks the choices, saves them
 * and steps its own copies through the run, one pair of registers per pass, so the kept addresses
 * do not move.
 */
#include "editor/VariableReplacer.h"

#include "model/ProjectNodes.h"
#include "model/TreeNode.h"
#include "platform/IniStore.h"
#include "platform/OptionFile.h"
#include "units/data/UnitVarRead.h"

namespace {

constexpr const char* kSourceSection = "ReplaceSourceVar";
constexpr const char* kTargetSection = "ReplaceTargetVar";

std::string OptionPath(const std::string& given)
{
    return given.empty() ? COptionFile::Path() : given;
}

std::unique_ptr<CUnitVarRead> CopyOf(const CUnitVar& address)
{
    auto copy = std::make_unique<CUnitVarRead>();
    copy->CopyFrom(&address);
    return copy;
}

} // namespace

CVariableReplacer::CVariableReplacer() = default;
// Defined here because the header only declares CUnitVarRead, and unique_ptr needs the complete
// type to delete it.
CVariableReplacer::~CVariableReplacer() = default;

void CVariableReplacer::Load(const std::string& optionFile)
{
    const std::string path = OptionPath(optionFile);
    // The count is taken as read; its range is checked only in Replace.
    count = CIniStore::ReadInt(path, "software", "ReplaceObjNum", 1);
    scope = CIniStore::ReadInt(path, "software", "ReplaceObjScreen", 0);
    if (!m_source)
        m_source = std::make_unique<CUnitVarRead>();
    if (!m_target)
        m_target = std::make_unique<CUnitVarRead>();
    m_source->LoadDefaultAddress(kSourceSection, path);
    m_target->LoadDefaultAddress(kTargetSection, path);
}

void CVariableReplacer::Save(const std::string& optionFile) const
{
    const std::string path = OptionPath(optionFile);
    if (path.empty())
        return;
    CIniStore::WriteString(path, "software", "ReplaceObjNum", std::to_string(count));
    CIniStore::WriteString(path, "software", "ReplaceObjScreen", std::to_string(scope));
    if (m_source)
        m_source->SaveDefaultAddress(kSourceSection, path);
    if (m_target)
        m_target->SaveDefaultAddress(kTargetSection, path);
}

std::unique_ptr<CUnitVarRead> CVariableReplacer::SourceCopy() const
{
    return m_source ? CopyOf(*m_source) : std::make_unique<CUnitVarRead>();
}

std::unique_ptr<CUnitVarRead> CVariableReplacer::TargetCopy() const
{
    std::unique_ptr<CUnitVarRead> copy = m_target ? CopyOf(*m_target) : std::make_unique<CUnitVarRead>();
    // A target of another kind than the source is not offered for editing; the page then starts
    // from the source address instead.
    if (m_source && copy->m_addr.UnitType != m_source->m_addr.UnitType)
        copy->CopyFrom(m_source.get());
    return copy;
}

bool CVariableReplacer::SetSource(const CUnitVar& edited)
{
    if (!m_source)
        m_source = std::make_unique<CUnitVarRead>();
    bool dropped = false;
    // The kinds are compared before the copy below, which would make them equal and hide the
    // change.
    if (m_source->m_addr.UnitType != edited.m_addr.UnitType && m_target) {
        m_target.reset();
        dropped = true;
    }
    m_source->CopyFrom(&edited);
    return dropped;
}

// The kind is not compared with the source's here; TargetCopy does that when the next working copy
// is made.
void CVariableReplacer::SetTarget(const CUnitVar& edited)
{
    if (!m_target)
        m_target = std::make_unique<CUnitVarRead>();
    m_target->CopyFrom(&edited);
}

bool CVariableReplacer::SetKind(int kind)
{
    if (!m_source || kind < 0 || kind == m_source->m_addr.UnitType)
        return false;
    // Both addresses change together, so that their kinds stay equal; a target not set yet is
    // skipped.
    for (CUnitVarRead* unit : {m_source.get(), m_target.get()}) {
        if (!unit)
            continue;
        unit->m_addr.UnitType = static_cast<uint8_t>(kind);
        unit->FixDeviceAddress(0);
    }
    return true;
}

CVariableReplacer::Result CVariableReplacer::Replace(const ScreenReplace& focusedScreen,
                                                     const std::string& optionFile)
{
    if (!m_source || !m_target)
        return Result::NoTarget;
    if (count < kMinCount || count > kMaxCount)
        return Result::BadCount;
    // Saving comes before the next two checks, so the choices are kept even when the result is
    // SameAddress or NoScreen, but not after NoTarget or BadCount.
    Save(optionFile);
    if (m_source->IsSameAddress(m_target.get(), ADDR_ALL_MASK))
        return Result::SameAddress;
    if (scope == 0 && !focusedScreen)
        return Result::NoScreen;

    std::unique_ptr<CUnitVarRead> s = CopyOf(*m_source);
    std::unique_ptr<CUnitVarRead> t = CopyOf(*m_target);
    // An address without a register number has nothing to step through.
    if (s->m_addr.SegValue.empty() || t->m_addr.SegValue.empty())
        return Result::SameAddress;
    // When the target run lies above the source run, walk both runs from
    // their top down, so a unit moved to a target register is never met
    // again as a source of a later pass.
    int32_t step = 1;
    // With source 10, target 12 and count 4, the passes run 13 to 15, 12 to 14, 11 to 13 and 10 to
    // 12. Walking upwards, a unit moved from 10 to 12 would be moved again to 14 in the third
    // pass.
    if (s->m_addr.SegValue[0] < t->m_addr.SegValue[0]) {
        s->m_addr.SegValue[0] += static_cast<uint32_t>(count - 1);
        t->m_addr.SegValue[0] += static_cast<uint32_t>(count - 1);
        step = -1;
    }
    const SProjectNodes& nodes = ProjectNodes();
    CTreeNode* const all[] = {nodes.CommonLayerNode.get(),    nodes.ScreenFolder.get(),
                              nodes.PrintNode.get(),          nodes.PickSaveNode.get(),
                              nodes.AlarmNode.get(),          nodes.SystemScreenFolder.get(),
                              nodes.WindowFolder.get(),       nodes.SystemWindowFolder.get(),
                              nodes.AlarmWindowFolder.get(),  nodes.PrintWindowFolder.get()};
    // A pass finishes one pair of registers in the whole scope before the next begins, which the
    // order chosen above depends on.
    for (int pass = 0; pass < count; ++pass) {
        if (scope == 0) {
            focusedScreen(s.get(), t.get());
        } else {
            // Each scope value other than 0 covers the whole project; nodes that do not exist are
            // skipped.
            for (CTreeNode* node : all)
                if (node)
                    node->ReplaceVariable(s.get(), t.get());
        }
        // The cast turns -1 into the largest 32-bit value, and unsigned addition wraps, so adding
        // it subtracts 1.
        s->m_addr.SegValue[0] += static_cast<uint32_t>(step);
        t->m_addr.SegValue[0] += static_cast<uint32_t>(step);
    }
    return Result::Replaced;
}
