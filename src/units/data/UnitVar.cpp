#include "units/data/UnitVar.h"

#include "model/AppServices.h"
#include "model/DeviceConfig.h"
#include "model/DeviceField.h"
#include "model/DeviceObject.h"
#include "model/PageObjectCommonSetup.h"
#include "model/PagePosActCommonSetup.h"
#include "model/UnitAct.h"
#include "model/UnitLoadContext.h"
#include "model/UnitServices.h"
#include "model/Wnd.h"
#include "platform/PropertySheetService.h"

#include <QObject>
#include <QRect>

#include <algorithm>
#include <cstdint>

// Lifecycle, device fitting, properties and editing of CUnitVar. The project
// record lives in UnitVarRecord.cpp, the texts in UnitVarText.cpp.

namespace {

// Forgets what the record's reference queue holds for a binding that is
// going away before the references are resolved: nothing is written into
// it afterwards.
void ForgetQueuedBinding(CUnitLoadContext& ctx, const CUnitBinding& binding)
{
    std::erase_if(ctx.variableFixups,
                  [&](const CUnitLoadContext::VariableFixup& f) { return f.place == &binding.variable; });
    std::erase_if(ctx.linkFixups, [&](const CUnitLoadContext::LinkFixup& f) { return f.binding == &binding; });
}

} // namespace

CUnitVar::CUnitVar()
{
    // A variable read from its record takes the record's address whole: a
    // default one (a component with its binding record, fitted to the main
    // device) would be made only to be dropped.
    if (IsMadeForRecord())
        return;
    m_addr.SegValue.push_back(0);
    m_addr.IndexBindings.push_back(m_addr.StationBinding);
    // A new variable points at the main-port device, or at the panel's own
    // registers when that device cannot hold it.
    CUnitVar::FixDeviceAddress(3);
}

CUnitVar::~CUnitVar() = default;

// ---- device fitting ---------------------------------------------------------------

CDeviceInfo* CUnitVar::GetDevice() const
{
    if (m_addr.IsOut == 0)
        return &DeviceConfig().g_Panel;
    return DeviceConfig().DeviceOfComNO(m_addr.ComNO);
}

void CUnitVar::FixDeviceAddress(int mode)
{
    CUnit::FixDeviceAddress(mode);
    CDeviceConfig& config = DeviceConfig();
    if (m_addr.IsOut == 0) {
        config.g_Panel.FixUnitAddress(*this, 0);
        return;
    }
    CDeviceInfo* device = config.DeviceOfComNO(m_addr.ComNO);
    bool fitted = device && device->FixUnitAddress(*this, mode);
    if (!fitted && m_addr.ComNO == 0) {
        m_addr.ComNO = 1;
        fitted = config.g_MainDevice.FixUnitAddress(*this, mode);
    }
    if (!fitted) {
        m_addr.IsOut = 0;
        m_addr.ComNO = -1;
        config.g_Panel.FixUnitAddress(*this, 3);
    }
}

// Only the addresses of the device that left move: to the main port, and
// from there to the panel's own registers.
void CUnitVar::DeviceRemoved(int deviceIndex, int mode)
{
    CUnit::DeviceRemoved(deviceIndex, mode);
    CDeviceConfig& config = DeviceConfig();
    if (m_addr.IsOut == 0) {
        if (deviceIndex == -1)
            config.g_Panel.FixUnitAddress(*this, 0);
        return;
    }
    if (m_addr.ComNO != deviceIndex)
        return;
    CDeviceOut* device = config.DeviceOfNumber(deviceIndex);
    if (device && device->FixUnitAddress(*this, mode))
        return;
    if (m_addr.ComNO != 1) {
        m_addr.ComNO = 1;
        config.g_MainDevice.FixUnitAddress(*this, mode);
        return;
    }
    m_addr.IsOut = 0;
    m_addr.ComNO = -1;
    config.g_Panel.FixUnitAddress(*this, mode);
}

void CUnitVar::AttachLoadedAddress()
{
    CDeviceConfig& config = DeviceConfig();
    if (m_addr.IsOut == 0) {
        config.g_Panel.FixUnitAddress(*this, 0);
        return;
    }
    CDeviceInfo* device = config.DeviceOfComNO(m_addr.ComNO);
    if (!device) {
        // A network device the project no longer lists.
        m_addr.ComNO = 1;
        device = &config.g_MainDevice;
    }
    device->FixUnitAddress(*this, 0);
}

void CUnitVar::FinishCopy() { AttachLoadedAddress(); }

CDeviceObject* CUnitVar::GetDeviceObject() const
{
    const CDeviceInfo* device = GetDevice();
    return device ? device->FindObject(m_addr.UnitType, m_addr.ObjectType) : nullptr;
}

int CUnitVar::GetAddressStep(int component) const
{
    const CDeviceObject* object = GetDeviceObject();
    return object ? object->GetFieldStep(component) : 0;
}

uint16_t CUnitVar::GetRegisterBitLength() const
{
    const CDeviceObject* object = GetDeviceObject();
    return object ? object->GetBitLength() : 0;
}

uint16_t CUnitVar::GetObjNoIncrement() const
{
    const CDeviceObject* object = GetDeviceObject();
    return object ? object->GetObjStep() : 0;
}

uint16_t CUnitVar::GetSubAddressCount() const
{
    const CDeviceObject* object = GetDeviceObject();
    const CDeviceField* field = object ? object->GetField2() : nullptr;
    return field ? static_cast<uint16_t>(field->GetUpperLimit()) : 0;
}

int CUnitVar::GetBitSize() const
{
    switch (m_addr.UnitType) {
    case VAR_KIND_BIT:
        return 1;
    case VAR_KIND_REG:
        switch (m_addr.DataType) {
        case TYPE_BIT:
            return 1;
        case TYPE_BYTE:
            return 8;
        case TYPE_WORD:
            return 16;
        case TYPE_DWORD:
            return 32;
        case TYPE_BYTE_3:
            return 24;
        default:
            return 0;
        }
    case VAR_KIND_REGS:
        // A register count from a file may be anything: never negative, and
        // never past what an int holds.
        return int(std::clamp<int64_t>(int64_t(GetRegisterBitLength()) * m_addr.RegNumber, 0, INT32_MAX));
    case VAR_KIND_BITS:
        return std::max(m_addr.RegNumber, 0);
    default:
        return 0;
    }
}

void CUnitVar::IncrementAddress()
{
    auto& seg = m_addr.SegValue;
    if (seg.empty())
        return;
    if (seg.size() < 2) {
        ++seg[0];
        return;
    }
    // Unsigned: a count of 0 never lets the sub-address grow.
    const uint32_t limit = uint32_t(GetSubAddressCount()) - 1u;
    if (GetSubAddressCount() > 0 && seg[1] < limit) {
        ++seg[1];
        return;
    }
    seg[1] = 0;
    ++seg[0];
}

void CUnitVar::SetLocalRegister(int number)
{
    m_addr.IsOut = 0;
    m_addr.UnitType = VAR_KIND_REGS;
    FixDeviceAddress(3);
    m_addr.ObjectType = 6;
    if (!m_addr.SegValue.empty())
        m_addr.SegValue[0] = static_cast<uint32_t>(number);
    m_addr.RegNumber = 6;
}

// ---- IDeviceAddress -------------------------------------------------------------

uint32_t CUnitVar::GetPart(size_t i) const { return i < m_addr.SegValue.size() ? m_addr.SegValue[i] : 0; }

void CUnitVar::SetPart(size_t i, uint32_t value)
{
    if (i < m_addr.SegValue.size())
        m_addr.SegValue[i] = value;
}

void CUnitVar::AddSubPart() { ResizeComponents(m_addr.SegValue.size() + 1); }

void CUnitVar::DropSubPart()
{
    if (m_addr.SegValue.size() > 1)
        ResizeComponents(m_addr.SegValue.size() - 1);
}

void CUnitVar::DeleteBindingVariable(const CUnitBinding& binding)
{
    if (!binding.variable)
        return;
    const auto it = std::find_if(m_vars.begin(), m_vars.end(),
                                 [&](const std::unique_ptr<CUnit>& u) { return u.get() == binding.variable; });
    if (it != m_vars.end())
        m_vars.erase(it);
}

void CUnitVar::ResizeComponents(size_t n)
{
    auto& bindings = m_addr.IndexBindings;
    while (bindings.size() > n) {
        DeleteBindingVariable(bindings.back());
        if (m_loadContext)
            ForgetQueuedBinding(*m_loadContext, bindings.back());
        bindings.pop_back();
    }
    bindings.resize(n);
    m_addr.SegValue.resize(n, 0);
}

// ---- comparison and copies ------------------------------------------------------

int CUnitVar::IsSameAddress(const CUnitVar* other, int mask) const
{
    if (!other)
        return 0;
    const VarAddress& a = m_addr;
    const VarAddress& b = other->m_addr;
    if ((mask & ADDR_DATATYPE) && a.DataType != b.DataType)
        return 0;
    if ((mask & ADDR_ISOUT) && a.IsOut != b.IsOut)
        return 0;
    if ((mask & ADDR_OBJECTTYPE) && a.ObjectType != b.ObjectType)
        return 0;
    // The panel's own registers are told by IsOut alone: their port number
    // is -1 when the address was made here and 255 when it was read from a
    // file (the record keeps one byte), and both mean the panel.
    const bool bothPanel = a.IsOut == 0 && b.IsOut == 0;
    if ((mask & ADDR_COMNO) && a.ComNO != b.ComNO && !bothPanel)
        return 0;
    if ((mask & ADDR_STATIONNO) && a.StationNO != b.StationNO)
        return 0;
    if ((mask & ADDR_VIRSTANO) && a.VirStaNO != b.VirStaNO)
        return 0;
    if ((mask & ADDR_UNITTYPE) && a.UnitType != b.UnitType)
        return 0;
    if ((mask & ADDR_REGNUMBER) && a.UnitType == VAR_KIND_REGS && a.RegNumber != b.RegNumber)
        return 0;
    if ((mask & ADDR_SEGVALUE) && a.SegValue != b.SegValue)
        return 0;
    return 1;
}

void CUnitVar::CopyAddress(const CUnitVar* other, int mask)
{
    if (!other)
        return;
    const VarAddress& b = other->m_addr;
    if (mask & ADDR_DATATYPE)
        m_addr.DataType = b.DataType;
    if (mask & ADDR_ISOUT)
        m_addr.IsOut = b.IsOut;
    if (mask & ADDR_OBJECTTYPE)
        m_addr.ObjectType = b.ObjectType;
    if (mask & ADDR_REGNUMBER)
        m_addr.RegNumber = b.RegNumber;
    if (mask & ADDR_COMNO)
        m_addr.ComNO = b.ComNO;
    if (mask & ADDR_STATIONNO)
        m_addr.StationNO = b.StationNO;
    if (mask & ADDR_VIRSTANO)
        m_addr.VirStaNO = b.VirStaNO;
    if (mask & ADDR_UNITTYPE)
        m_addr.UnitType = b.UnitType;
    if (mask & ADDR_SEGVALUE) {
        // The binding list follows the component array, so that every
        // component keeps a property of its own.
        ResizeComponents(b.SegValue.size());
        m_addr.SegValue = b.SegValue;
    }
}

void CUnitVar::CopyFrom(const CUnitVar* other)
{
    if (!other || other == this)
        return;
    m_x = other->m_x;
    m_y = other->m_y;
    m_width = other->m_width;
    m_height = other->m_height;
    CommitGeometry();

    const VarAddress& b = other->m_addr;
    m_addr.UnitType = b.UnitType;
    m_addr.ObjectType = b.ObjectType;
    m_addr.DataType = b.DataType;
    m_addr.StationNO = b.StationNO;
    m_addr.VirStaNO = b.VirStaNO;
    m_addr.IsOut = b.IsOut;
    m_addr.RegNumber = b.RegNumber;
    m_addr.ComNO = b.ComNO;
    m_addr.SegValue = b.SegValue;

    for (const CUnitBinding& binding : m_addr.IndexBindings)
        DeleteBindingVariable(binding);
    m_addr.IndexBindings.clear();
    for (size_t i = 0; i < b.SegValue.size(); ++i) {
        CUnitBinding& binding = m_addr.IndexBindings.emplace_back();
        const CUnitBinding* source = i < b.IndexBindings.size() ? &b.IndexBindings[i] : nullptr;
        if (source && source->variable) {
            if (std::unique_ptr<CUnit> copy = AppServices().CloneUnit(*source->variable))
                binding.variable = AddVariable(std::move(copy));
        }
    }
}

void CUnitVar::ReplaceVariable(CUnit* from, CUnit* to)
{
    CUnit::ReplaceVariable(from, to);
    const auto* source = dynamic_cast<const CUnitVar*>(from);
    const auto* target = dynamic_cast<const CUnitVar*>(to);
    if (!source || !target)
        return;
    if (IsSameAddress(source, ADDR_REPLACE_MASK))
        CopyAddress(target, ADDR_REPLACE_MASK);
}

// ---- properties ---------------------------------------------------------------------

int CUnitVar::GetPropertyCount() const { return static_cast<int>(m_addr.SegValue.size()) + 1; }

bool CUnitVar::GetProperty(int index, void** valueField, CUnitBinding** binding)
{
    if (index == 0) {
        if (valueField)
            *valueField = &m_addr.StationNO;
        if (binding)
            *binding = &m_addr.StationBinding;
        return true;
    }
    if (index >= 1 && size_t(index) <= m_addr.SegValue.size()) {
        const size_t i = size_t(index) - 1;
        if (valueField)
            *valueField = &m_addr.SegValue[i];
        if (binding)
            *binding = &m_addr.IndexBindings[i];
        return true;
    }
    return false;
}

int CUnitVar::GetPropertyIndex(const void* valueField) const
{
    if (valueField == &m_addr.StationNO)
        return 0;
    for (size_t i = 0; i < m_addr.SegValue.size(); ++i)
        if (valueField == &m_addr.SegValue[i])
            return static_cast<int>(i) + 1;
    return 0xFF;
}

CUnitValue CUnitVar::GetPropertyValue(int index)
{
    void* field = nullptr;
    CUnitBinding* binding = nullptr;
    if (!GetProperty(index, &field, &binding))
        return CUnitValue::None(VT_MISSING);
    if (binding && binding->IsBound())
        return ResolveBinding(*binding);
    if (index == 0)
        return CUnitValue::Int(m_addr.StationNO);
    // A component travels as a 4-byte copy that is read as a 16-bit value.
    const uint32_t v = m_addr.SegValue[size_t(index) - 1];
    return CUnitValue::FromBlock(VT_U16, {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)});
}

void CUnitVar::ListProperties(std::vector<std::string>& names, std::vector<int>& kinds) const
{
    const SUnitServices& services = UnitServices();
    names.push_back(services.LoadString(kStationStringId));
    kinds.push_back(10);
    const std::string format = services.LoadString(kComponentStringId);
    for (size_t i = 0; i < m_addr.SegValue.size(); ++i) {
        // The text carries one "%d" for the component's number from 1.
        std::string name = format;
        if (const size_t at = name.find("%d"); at != std::string::npos)
            name.replace(at, 2, std::to_string(i + 1));
        names.push_back(name);
        kinds.push_back(10);
    }
}

void CUnitVar::FoldConstantBindings()
{
    auto fold = [](CUnitBinding& binding, auto store) {
        if (binding.IsEmpty())
            return;
        int type = 0;
        const int32_t value = GetBindingInt(binding, &type);
        if (type == VT_INT) {
            store(value);
            binding.Clear();
        } else if (type == VT_NONE || type == VT_MISSING) {
            binding.Clear();
        }
    };
    fold(m_addr.StationBinding, [&](int32_t v) { m_addr.StationNO = v; });
    for (size_t i = 0; i < m_addr.IndexBindings.size() && i < m_addr.SegValue.size(); ++i)
        fold(m_addr.IndexBindings[i], [&](int32_t v) { m_addr.SegValue[i] = static_cast<uint32_t>(v); });
}

// ---- editing ------------------------------------------------------------------------

void CUnitVar::EndTrack(CWnd*, int, int, int* trackMode)
{
    if (trackMode && *trackMode == 1) {
        CUnitAct::SizeToTypeName(*this);
        CommitGeometry();
    }
    if (trackMode)
        *trackMode = 0;
}

int CUnitVar::HitTest(int x, int y)
{
    const QRect rect = QRect(m_x, m_y, m_width, m_height).normalized();
    return rect.contains(x, y) ? 2 : 0;
}

void CUnitVar::TrackResize(CWnd*, QPoint, QPoint, int) {}

// Stretching a unit reaches its variable units through the base, which
// scales every rectangle it meets. A variable's rectangle is no part of the
// unit's look: its size is that of its label (fitted to the type name when
// it is made; its handles do not change it), and a trend curve's first
// variable carries the curve's trend data number in its width field, the
// number that pairs the curve with its data object in the PickSave screen.
// So a variable moves with its unit and keeps both extents.
void CUnitVar::ScaleAbout(int originX, int originY, double sx, double sy)
{
    const int32_t width = m_width, height = m_height;
    CUnit::ScaleAbout(originX, originY, sx, sy);
    m_width = width;
    m_height = height;
}

void CUnitVar::ApplyProportions(const QRect& parent)
{
    const int32_t width = m_width, height = m_height;
    CUnit::ApplyProportions(parent);
    m_width = width;
    m_height = height;
}

// The dashed outline and type name in the background's contrast colour come
// with the editor's drawing wrapper.
// A dashed outline and the type name ("READ", "WRITE") in the colour that
// contrasts with the project background; nothing while the label is hidden.
void CUnitVar::Draw(CDC* dc, bool)
{
    if (dc && m_display)
        CUnitAct::DrawFramedLabel(*dc, *this);
}

SAddressPageSetup CUnitVar::AddressPageSetup(bool addressOnly) const
{
    SAddressPageSetup setup;
    // The block form edits a register block as such: its kind is fixed.
    if (addressOnly && m_addr.UnitType == VAR_KIND_REGS)
        setup.unitType = false;
    return setup;
}

bool CUnitVar::RunAddressSheet(const std::string& sheet, int captionId, bool addressOnly, CWnd* parent)
{
    SPropertySheetRequest request;
    request.sheet = sheet;
    request.caption = QString::fromStdString(UnitServices().LoadString(captionId));
    request.subject = this;
    request.owner = dynamic_cast<QObject*>(parent);

    const SAddressPageSetup shown = AddressPageSetup(addressOnly);
    auto address = std::make_shared<SPageObjectCommonSetup>();
    address->AddItem(20, 10);
    if (shown.unitType)
        address->AddUnitType(0);
    if (shown.station)
        address->AddStation(0);
    if (shown.object)
        address->AddObject(0);
    if (shown.dataType)
        address->AddDataType(0);
    if (shown.regNumber)
        address->AddRegNumber(0);
    if (shown.setData)
        address->AddSetData(0);
    address->SetVar(0, this);
    request.AddPage("CPageObjectCommon", std::move(address));
    if (!addressOnly) {
        // The position page starts from where the unit is, so OK leaves it there.
        request.AddPage("CPagePosActCommon", SPagePosActCommonSetup::Of(*this));
    }
    return CPropertySheetService::Show(request);
}
