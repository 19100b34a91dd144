/*
 * Loads one address area of a device from its ini section, then uses it to adjust and format
 * addresses. The fields exist only after a successful Load, while the scalar members are
 * overwritten even by a failed one. ApplyToAddress makes the part count of an address follow the
 * presence of the second field, and FormatAddress appends the text of the fields to the symbol.
 * The data-type queries test the loaded mask in the order of kDataTypeOrder.
 */
#include "model/DeviceObject.h"

#include "model/AppServices.h"
#include "model/DeviceAddress.h"
#include "model/DeviceField.h"
#include "platform/IniStore.h"

CDeviceObject::CDeviceObject() = default;
// Defined here because the unique_ptr members need the complete CDeviceField to delete it, and the
// header only declares that class.
CDeviceObject::~CDeviceObject() = default;

bool CDeviceObject::Load(int index, const std::string& symbolSection, const std::string& notePath,
                         const std::string& iniPath)
{
    // The old fields go first, so a failed reload leaves the object without fields rather than
    // with stale ones.
    m_field1.reset();
    m_field2.reset();
    IAppServices& host = AppServices();
    // Sections count from 1: index 0 reads "object1".
    const std::string section = "object" + std::to_string(index + 1);
    m_kind = static_cast<uint16_t>(host.ReadIniInt(section, "CanAct", -1, iniPath));
    m_symbol = host.ReadIniString(section, "IDSymbol", "", iniPath, 256);
    if (m_symbol.empty()) {
        std::string note = CIniStore::ReadString(notePath, symbolSection, section, "");
        if (note.size() > 255)
            note.resize(255);
        m_symbol = note;
        m_symbolFromNote = true;
    } else {
        m_symbolFromNote = false;
    }
    m_typeNumber = static_cast<uint16_t>(host.ReadIniInt(section, "TypeNO", 0, iniPath));
    m_bitLength = static_cast<uint16_t>(host.ReadIniInt(section, "BitLength", 0, iniPath));
    m_objStep = static_cast<uint16_t>(host.ReadIniInt(section, "ObjNoIncrement", 1, iniPath));
    // The key is spelled with a trailing blank in the installation's files;
    // the ini reader trims names, so either spelling is found.
    m_dataTypes = static_cast<uint16_t>(host.ReadIniInt(section, "CanSelectType ", 0, iniPath));
    const int parts = host.ReadIniInt(section, "DescripNum", 0, iniPath);
    if (parts <= 0)
        return false;
    // Both fields stay in locals until all loads have succeeded, so the object never holds a first
    // field whose required second one failed.
    auto first = std::make_unique<CDeviceField>();
    if (!first->Load(index, 0, iniPath))
        return false;
    std::unique_ptr<CDeviceField> second;
    if (parts > 1) {
        second = std::make_unique<CDeviceField>();
        if (!second->Load(index, 1, iniPath))
            return false;
    }
    m_field1 = std::move(first);
    m_field2 = std::move(second);
    return true;
}

void CDeviceObject::ApplyToAddress(IDeviceAddress& address, int flags) const
{
    address.SetObjectType(static_cast<uint8_t>(m_typeNumber));
    if (m_field2 && address.GetPartCount() < 2)
        address.AddSubPart();
    else if (!m_field2 && address.GetPartCount() > 1)
        address.DropSubPart();
    const size_t parts = address.GetPartCount();
    for (size_t i = 0; i < parts && i < 2; ++i) {
        const CDeviceField* field = i == 0 ? m_field1.get() : m_field2.get();
        if (!field)
            continue;
        // With flag value 2 the part's present value is ignored; otherwise the field decides
        // whether to keep it.
        const int value = (flags & 2) ? field->GetDefault()
                                      : field->ValidOrDefault(static_cast<int>(address.GetPart(i)));
        address.SetPart(i, static_cast<uint32_t>(value));
    }
}

std::string CDeviceObject::FormatAddress(int first, int second) const
{
    std::string text = m_symbol;
    if (m_field1)
        text += m_field1->FormatWithCaption(first);
    if (m_field2)
        text += m_field2->FormatWithCaption(second);
    return text;
}

std::vector<std::pair<std::string, uint8_t>> CDeviceObject::DataTypeItems() const
{
    std::vector<std::pair<std::string, uint8_t>> items;
    // A mask of 5 (1 + 4) lists "Bit" and "Word".
    for (const SDataTypeName& t : kDataTypeOrder)
        if (m_dataTypes & t.bit)
            items.emplace_back(t.name, t.bit);
    return items;
}

uint8_t CDeviceObject::FirstAcceptedDataType() const
{
    // A mask of 6 (2 + 4) gives 2, as "Byte" comes before "Word".
    for (const SDataTypeName& t : kDataTypeOrder)
        if (m_dataTypes & t.bit)
            return t.bit;
    return 0;
}

CDeviceField* CDeviceObject::GetField(int i) const
{
    return i == 0 ? m_field1.get() : i == 1 ? m_field2.get() : nullptr;
}

int CDeviceObject::GetFieldStep(int i) const
{
    const CDeviceField* field = GetField(i);
    return field ? field->GetStep() : 0;
}

void CDeviceObject::SetFieldMaxNumber(int n)
{
    // Only the first field gets the limit; the second keeps its own.
    if (m_field1)
        m_field1->SetMaxNumber(n);
}
