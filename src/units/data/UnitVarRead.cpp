/*
 * Writes a READ unit's download record, lists the unit for polling, answers the few values already
 * known at design time, and builds its macro arguments. An external address is handed to its
 * device for polling only when nothing in it is bound; a panel address is never polled. Values
 * come from a fixed table of panel registers and the project's own windows, and whatever cannot be
 * told before run time is answered as VT_RUNTIME. Dialogs and address comparison rest on the base
 * class.
 */
#include "units/data/UnitVarRead.h"

#include "model/DeviceOut.h"
#include "model/PanelSettings.h"
#include "model/Pic.h"
#include "model/ProjectNodes.h"
#include "model/TreeNode.h"
#include "platform/WinText.h"


namespace {

// The panel word registers whose value is the size of a system window:
// register, window number, whether it is the height.
struct SWindowRegister
{
    int reg;
    int window;
    bool height;
};
constexpr SWindowRegister kWindowRegisters[] = {
    {22, 60006, false}, {23, 60006, true},  {24, 60007, false}, {25, 60007, true},
    {110, 60010, false}, {111, 60010, true}, {130, 60005, false}, {131, 60005, true},
    {132, 60009, false}, {133, 60009, true},
};

// A system window among the direct children of the system-window folder.
const CPic* SystemWindow(int number)
{
    const CTreeNode* folder = ProjectNodes().SystemWindowFolder.get();
    if (!folder)
        return nullptr;
    // The result is borrowed from the tree node that holds the window, so use it at once and do
    // not keep it.
    for (const auto& child : folder->m_children)
        if (child->IsLeaf() && child->m_pic && child->m_pic->m_number == number)
            return child->m_pic.get();
    return nullptr;
}

bool NothingBound(const VarAddress& a)
{
    if (a.StationBinding.IsBound())
        return false;
    for (const CUnitBinding& binding : a.IndexBindings)
        if (binding.IsBound())
            return false;
    return true;
}

} // namespace

void CUnitVarRead::WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx)
{
    // Set this before the writers run: WriteDownloadAddress adds binding fields exactly when
    // m_dynamic is 255, so a stale value would change the record's layout.
    m_dynamic = AddressDynamicFlag();
    // A bound address is found by the panel at run time, so it cannot be
    // polled; neither can one whose port has no device.
    CDeviceOut* device = nullptr;
    if (m_addr.IsOut != 0 && m_dynamic == 0) {
        device = dynamic_cast<CDeviceOut*>(GetDevice());
        if (device && !device->IsDownloadLibraryLoaded())
            device = nullptr;
    }
    // The same pointer picks the code and decides below whether DownUnit appends its data, so code
    // 0x1D and the poll reference go together.
    const uint8_t code = m_addr.IsOut == 0 ? kDownloadPanel : device ? kDownloadPolled : kDownloadExternal;
    WriteDownloadHead(w, ctx, code);
    WriteDownloadAddress(w, ctx);
    if (device) {
        const auto& parts = m_addr.SegValue;
        // DownUnit is given 16-bit components: 70000 would go in as 4464. 0xFFFF stands for an
        // absent second component, while an absent first one becomes 0.
        const uint16_t first = parts.empty() ? 0 : uint16_t(parts[0]);
        const uint16_t second = parts.size() > 1 ? uint16_t(parts[1]) : 0xFFFF;
        device->DownUnit(w, m_addr.VirStaNO, m_addr.StationNO, m_addr.ObjectType, first, second);
    }
}

void CUnitVarRead::CollectReadVariables(std::vector<CUnit*>& out)
{
    CUnit::CollectReadVariables(out);
    if (m_addr.IsOut == 0 || !NothingBound(m_addr))
        return;
    const auto* device = dynamic_cast<const CDeviceOut*>(GetDevice());
    // The list receives a plain pointer to this unit, so the unit must outlive the list's use.
    if (device && device->IsUsed())
        out.push_back(this);
}

CUnitValue CUnitVarRead::GetValue()
{
    // Only a single word in the panel's area 1 can have a project-fixed value; bits, blocks, other
    // areas and external addresses stop here.
    if (m_addr.UnitType != VAR_KIND_REG || m_addr.ObjectType != 1 || m_addr.DataType != TYPE_WORD
        || m_addr.IsOut != 0)
        return CUnitValue::None(VT_RUNTIME);

    int32_t reg = m_addr.SegValue.empty() ? 0 : int32_t(m_addr.SegValue[0]);
    if (!m_addr.IndexBindings.empty() && m_addr.IndexBindings[0].IsBound()) {
        int type = 0;
        // A bound component replaces the constant one: a binding that yields 20 answers the panel
        // width. If the register number itself is known only at run time, so is the value.
        reg = GetBindingInt(m_addr.IndexBindings[0], &type);
        if (type == VT_RUNTIME)
            return CUnitValue::None(VT_RUNTIME);
    }

    if (reg == 20)
        return CUnitValue::Int(PanelSettings().g_PanelWidth);
    if (reg == 21)
        return CUnitValue::Int(PanelSettings().g_PanelHeight);
    for (const SWindowRegister& entry : kWindowRegisters) {
        if (entry.reg != reg)
            continue;
        const CPic* window = SystemWindow(entry.window);
        // A listed register whose window does not exist still has a known value, 0, unlike an
        // unlisted register, which is left to run time.
        if (!window)
            return CUnitValue::Int(0);
        return CUnitValue::Int(entry.height ? window->m_height : window->m_width);
    }
    return CUnitValue::None(VT_RUNTIME);
}

bool CUnitVarRead::ShowPropertyDialog(CWnd* parent)
{
    // The outcome of the sheet is dropped, so true comes back after a cancel too; EditAddress is
    // the call that reports acceptance.
    RunAddressSheet("CUnitVarRead", kCaptionStringId, false, parent);
    return true;
}

int CUnitVarRead::IsSameAddress(const CUnitVar* other, int mask) const
{
    if (!CUnitVar::IsSameAddress(other, mask))
        return 0;
    // Without ADDR_UNITKEY in the mask, a READ and a WRITE unit on the same address count as
    // equal.
    if ((mask & ADDR_UNITKEY) && other->GetTypeKey() != GetTypeKey())
        return 0;
    return 1;
}

std::unique_ptr<CUnitVar> CUnitVarRead::CreateInstance() const { return std::make_unique<CUnitVarRead>(); }

int CUnitVarRead::EditAddress() { return RunAddressSheet("CUnitVarRead", kCaptionStringId, true) ? 1 : 0; }

// "***" is where the macro's own buffer argument goes.
std::string CUnitVarRead::GetParamText() const
{
    const SVarMacroSymbols s = GetMacroSymbols();
    // A block passes its register count in place of the sub-address and data type, so the call has
    // six arguments instead of seven.
    if (m_addr.UnitType == VAR_KIND_REGS)
        return CWinText::Format("%s, %d, %s, %s, %d, %s", s.port.c_str(), m_addr.StationNO, s.object.c_str(),
                                s.address.c_str(), m_addr.RegNumber, "***");
    return CWinText::Format("%s, %d, %s, %s, %s, %s, %s", s.port.c_str(), m_addr.StationNO, s.object.c_str(),
                            s.address.c_str(), s.subAddress.c_str(), s.dataType.c_str(), "***");
}
