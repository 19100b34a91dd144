#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CByteReader;
class CByteWriter;
class CDeviceObject;
class IDeviceAddress;

// A panel or device description loaded from its ini file: station range,
// display name and address areas. A description is named by the path of its
// folder below the program folder, beginning with a backslash
// ("\Device\Xyz"); the last component is the folder name, which is also the
// ini file's base name and the key of the display name in custom.dat.
class CDeviceInfo
{
public:
    CDeviceInfo();
    virtual ~CDeviceInfo();
    CDeviceInfo(const CDeviceInfo&) = delete;
    CDeviceInfo& operator=(const CDeviceInfo&) = delete;

    // Appends the C header of the object numbers that macros use. False
    // (nothing appended) without objects.
    virtual bool BuildMacroHeader(std::string& out) const;
    // Fits an address to this device: flags bit 0 resets the station, bit 1
    // the data type and address parts. False when no area fits its kind.
    virtual bool FixUnitAddress(IDeviceAddress& address, int flags) const;
    // Host path of the description's ini file; empty without a name.
    virtual std::string GetIniPath() const = 0;
    // The objects of `kind` in list order, as an object list shows them; an
    // object named "PCW" only in user mode.
    virtual std::vector<CDeviceObject*> ListObjects(uint16_t kind) const;
    // List position of the object, -1 when it is not one of this device's.
    virtual int HasObject(const CDeviceObject* object) const;
    virtual int GetDefaultStation() const { return m_defaultStation; }
    virtual int GetMinStation() const { return m_minStation; }
    virtual int GetMaxStation() const { return m_maxStation; }
    // Loads the description of `name`. An empty name is no device (true).
    // A name that does not stay inside the installation folder this kind of
    // description belongs to ("Panel" or "Device") is refused: the
    // description is left empty and the result is false (LoadError says why).
    virtual bool Load(const std::string& name);
    // The description record: i32 n (name length + 1), the name and a zero
    // byte. Loads the description it names. A record that runs past the end
    // of the data fails the reader.
    virtual bool LoadFromBuffer(CByteReader& r);
    virtual void Save(CByteWriter& w) const;
    virtual int IsWithStation() const { return m_withStation; }
    virtual std::string GetSysFile() const = 0;
    virtual std::string GetDisplayName() const { return m_displayName; }
    // The custom.dat section of the display name.
    virtual std::string GetCustomSection() const = 0;

    std::string GetName() const { return m_name; }
    // The text after the name's last backslash.
    std::string GetDirName() const;
    // The first object of that kind and type number, or null.
    CDeviceObject* FindObject(uint16_t kind, int typeNumber) const;
    void RemoveAllObjects();
    size_t GetObjectCount() const { return m_objects.size(); }
    CDeviceObject* GetObjectAt(size_t i) const { return i < m_objects.size() ? m_objects[i].get() : nullptr; }
    const std::string& LoadError() const { return m_loadError; }

    // The first component a name must have for this kind of description:
    // "Panel" for the panel, "Device" for the devices on its ports.
    virtual const char* GetRootFolder() const = 0;
    // The host path of a name below the program folder, matched without
    // regard to case; empty when the name is empty or leaves the root folder.
    std::string HostPathOfName(const std::string& name) const;
    // The same for a file inside the description's own folder.
    std::string HostPathInFolder(const std::string& file) const;

protected:
    // Sets the name after the checks; false with LoadError when refused.
    bool AcceptName(const std::string& name);
    std::string ReadDirect(const std::string& section, const std::string& key) const;

private:
    void AppendKindEnum(std::string& out, const std::string& device, const char* kindName,
                        const std::vector<const CDeviceObject*>& group) const;

    std::vector<std::unique_ptr<CDeviceObject>> m_objects;
    int m_defaultStation = 0;
    int m_minStation = 0;
    int m_maxStation = 0;
    int m_withStation = 0;
    std::string m_displayName;
    std::string m_name;
    std::string m_loadError;
};
