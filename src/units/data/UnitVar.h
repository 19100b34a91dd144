#pragma once

#include "model/DeviceAddress.h"
#include "model/Unit.h"
#include "units/data/VarAddress.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CDeviceInfo;
class CDeviceObject;

// The five texts a macro library call names a variable by.
struct SVarMacroSymbols
{
    std::string port;       // "HMI_LOCAL_MCH", "DOWNLOAD", "PLC", "EXPAND", "Net<n>"
    std::string object;     // the device area
    std::string address;    // component 0 in the area's number format
    std::string subAddress; // component 1, or "0"
    std::string dataType;   // "TYPE_WORD" and the like
};

// Which fields the address page shows when a variable's sheet runs (the page
// library reads it from the unit it edits).
struct SAddressPageSetup
{
    bool unitType = true;
    bool station = true;
    bool object = true;
    bool dataType = true;
    bool regNumber = true;
    bool setData = false; // the WRITE unit's value
};

// The abstract variable unit: a unit that owns one VarAddress. The READ and
// WRITE units derive from it; pages, dialogs and the macro editor also keep
// plain variable units as address holders.
//
// Bindable properties: 0 the station number, i (1..n) component i - 1.
// A new variable addresses the main-port device (fitted with mode 3).
class CUnitVar : public CUnit, public IDeviceAddress
{
public:
    static constexpr uint16_t kRecordVersion = 5;
    static constexpr int kStationStringId = 189;
    static constexpr int kComponentStringId = 190;

    CUnitVar();
    // Copies the address with its binding records; a copy has no retired ones.
    CUnitVar(const CUnitVar& other) : CUnit(other), IDeviceAddress(other), m_addr(other.m_addr) {}
    ~CUnitVar() override;

    // ---- CUnit operations ------------------------------------------------------
    void DeviceRemoved(int deviceIndex, int mode) override;
    void FixDeviceAddress(int mode) override;
    bool SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const override;
    bool LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx) override;
    void FoldConstantBindings() override;
    CUnitValue GetPropertyValue(int index) override;
    int GetPropertyCount() const override;
    bool GetProperty(int index, void** valueField, CUnitBinding** binding) override;
    int GetPropertyIndex(const void* valueField) const override;
    // The station and the address components: 32-bit numbers.
    bool IsIntProperty(int index) override { return GetProperty(index, nullptr, nullptr); }
    void ListProperties(std::vector<std::string>& names, std::vector<int>& kinds) const override;
    void EndTrack(CWnd* view, int x, int y, int* trackMode) override;
    int HitTest(int x, int y) override;
    void TrackResize(CWnd* view, QPoint from, QPoint to, int handle) override;
    // A resize of the unit the variable belongs to moves it and keeps its
    // size: the size is its label's, and the width field of a trend curve's
    // first variable is the curve's trend data number.
    void ScaleAbout(int originX, int originY, double sx, double sy) override;
    void ApplyProportions(const QRect& parent) override;
    void Draw(CDC* dc, bool flag) override;
    void ReplaceVariable(CUnit* from, CUnit* to) override;

    // ---- operations the address page library calls, in their slot order -----
    // Steps to the next address: the sub-address while it has room, else the
    // next register with sub-address 0.
    virtual void IncrementAddress();
    // Bits of one register of the addressed area; 0 without the area.
    virtual uint16_t GetRegisterBitLength() const;
    // Copies the fields `mask` selects (AddressFieldMask); bindings are not
    // copied, but the binding list keeps the component array's length.
    virtual void CopyAddress(const CUnitVar* other, int mask);
    // 1 when every field `mask` selects is equal, else 0.
    virtual int IsSameAddress(const CUnitVar* other, int mask) const;
    // The address text; empty when the area does not exist.
    virtual std::string FormatAddress() const;
    // Copies rectangle and address, and deep-copies the variables that the
    // other's index bindings name (the station binding is not copied).
    virtual void CopyFrom(const CUnitVar* other);
    virtual std::unique_ptr<CUnitVar> CreateInstance() const = 0;
    // The addressed device area, null when the device has no such area.
    virtual CDeviceObject* GetDeviceObject() const;
    virtual int GetAddressStep(int component) const;
    // The panel for a panel address, else the device of `ComNO`; null for a
    // network port without a device.
    virtual CDeviceInfo* GetDevice() const;
    // Makes the address a block of the panel's own registers from `number`.
    virtual void SetLocalRegister(int number);
    // Runs the address page alone; 1 when the user accepted.
    virtual int EditAddress() = 0;
    // The argument list of a macro library call.
    virtual std::string GetParamText() const = 0;

    // ---- non-virtual members ---------------------------------------------------
    // Size of the addressed data in bits.
    int GetBitSize() const;
    // The upper limit of the area's second field; 0 without one.
    uint16_t GetSubAddressCount() const;
    uint16_t GetObjNoIncrement() const;
    // [descript] "DeviceModelCode" of the device with that fixed number (0
    // slave, 1 main, 2 expansion, n + 3 network device n); -1 without one.
    static int GetDeviceModelCode(int port);
    // The default address in the user's option file ("Option.dat" in the
    // per-user data folder unless a path is given).
    bool SaveDefaultAddress(const std::string& section, const std::string& optionPath = {}) const;
    bool LoadDefaultAddress(const std::string& section, const std::string& optionPath = {});
    SVarMacroSymbols GetMacroSymbols() const;
    // How the address page is set up for this unit.
    virtual SAddressPageSetup AddressPageSetup(bool addressOnly) const;

    // ---- IDeviceAddress ----------------------------------------------------------
    uint8_t GetUnitType() const override { return m_addr.UnitType; }
    uint8_t GetObjectType() const override { return m_addr.ObjectType; }
    void SetObjectType(uint8_t type) override { m_addr.ObjectType = type; }
    uint8_t GetDataType() const override { return m_addr.DataType; }
    void SetDataType(uint8_t type) override { m_addr.DataType = type; }
    int32_t GetStationNO() const override { return m_addr.StationNO; }
    void SetStationNO(int32_t station) override { m_addr.StationNO = station; }
    size_t GetPartCount() const override { return m_addr.SegValue.size(); }
    uint32_t GetPart(size_t i) const override;
    void SetPart(size_t i, uint32_t value) override;
    void AddSubPart() override;
    void DropSubPart() override;

    VarAddress m_addr;

protected:
    // ---- download record ---------------------------------------------------------
    // 255 when the panel resolves the address at run time from bound
    // variables: an external address with a bound station, or a bound
    // component; else 0.
    int32_t AddressDynamicFlag() const;
    // The address part of the download record, after WriteDownloadHead; the
    // bindings follow their values when m_dynamic is 255.
    void WriteDownloadAddress(CByteWriter& w, CUnitDownloadContext& ctx) const;

    // A read address is attached to its device, and so is a copied one.
    void FinishCopy() override;

    // The address part of the project record, after the CUnit record.
    bool SaveAddress(CByteWriter& w, CUnitSaveContext& ctx) const;
    // Sets the number of components (and of index bindings) to n, deleting
    // the variables that dropped bindings named.
    void ResizeComponents(size_t n);
    // The sheet with the unit's address page (and the action position page
    // unless `addressOnly`); true when the user accepted.
    bool RunAddressSheet(const std::string& sheet, int captionId, bool addressOnly, CWnd* parent = nullptr);
    // The variable unit a binding names is deleted with the binding.
    void DeleteBindingVariable(const CUnitBinding& binding);

private:
    // Attaches a loaded address to its device (mode 0).
    void AttachLoadedAddress();

    // The context of the record being read, while its address is fitted:
    // a binding dropped then may still be queued for the record's reference
    // resolution, which must not write into it once it is gone.
    CUnitLoadContext* m_loadContext = nullptr;
};
