#pragma once

#include <functional>
#include <memory>
#include <string>

class IDeviceDownloadLibrary;
class IDeviceSpecLibrary;

// The device libraries this program carries, in place of loading each
// device's own library files: a device ini names a library file, and the
// file's base name (folder and extension dropped, letter case ignored)
// selects the built-in library. Nothing is loaded from disk.
class CDeviceLibraryRegistry
{
public:
    using SpecFactory = std::function<std::unique_ptr<IDeviceSpecLibrary>()>;
    using DownloadFactory = std::function<std::unique_ptr<IDeviceDownloadLibrary>()>;

    // The library registered under the base name of `file`, or null when no
    // library of that name exists (the library "cannot be loaded").
    static std::unique_ptr<IDeviceSpecLibrary> CreateSpecLibrary(const std::string& file);
    static std::unique_ptr<IDeviceDownloadLibrary> CreateDownloadLibrary(const std::string& file);

    // The libraries built into the program ("KvGenSpec" and "KvGenDown",
    // which the in-house libraries register at start-up,
    // InstallGenericDeviceLibraries).
    static void RegisterBuiltInSpecLibrary(const std::string& name, SpecFactory factory);
    static void RegisterBuiltInDownloadLibrary(const std::string& name, DownloadFactory factory);
    // Further libraries (tests), until Reset().
    static void RegisterSpecLibrary(const std::string& name, SpecFactory factory);
    static void RegisterDownloadLibrary(const std::string& name, DownloadFactory factory);
    // Back to the built-in libraries only.
    static void Reset();

    // "\Device\KvGenSpec.dll" -> "KVGENSPEC".
    static std::string KeyOf(const std::string& file);
};
