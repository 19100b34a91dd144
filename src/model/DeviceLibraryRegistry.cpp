/*
 * Maps library file names to factories that create the libraries, in one process-wide table
 * guarded by a single mutex. Lookups and registrations both reduce their name through KeyOf, so a
 * full path from an ini and a bare registered name meet at the same key. A built-in registration
 * goes into two maps, the live one and a backup, and Reset copies the backup over the live one.
 */
#include "model/DeviceLibraryRegistry.h"

#include "model/IDeviceDownloadLibrary.h"
#include "model/IDeviceSpecLibrary.h"

#include <map>
#include <mutex>

namespace {

struct SRegistry
{
    std::mutex mutex;
    std::map<std::string, CDeviceLibraryRegistry::SpecFactory> spec;
    std::map<std::string, CDeviceLibraryRegistry::DownloadFactory> download;
    // The libraries built into the program, which Reset() goes back to.
    std::map<std::string, CDeviceLibraryRegistry::SpecFactory> builtInSpec;
    std::map<std::string, CDeviceLibraryRegistry::DownloadFactory> builtInDownload;

    void Fill()
    {
        spec = builtInSpec;
        download = builtInDownload;
    }
};

SRegistry& Registry()
{
    // Constructed on the first call, so code that registers during static initialisation finds it
    // ready whatever the order of initialisation.
    static SRegistry r;
    return r;
}

} // namespace

std::string CDeviceLibraryRegistry::KeyOf(const std::string& file)
{
    const size_t slash = file.find_last_of("\\/");
    std::string base = slash == std::string::npos ? file : file.substr(slash + 1);
    // Cuts at the last dot only: "a.b.dll" gives "A.B".
    if (const size_t dot = base.find_last_of('.'); dot != std::string::npos)
        base.resize(dot);
    for (char& c : base)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return base;
}

std::unique_ptr<IDeviceSpecLibrary> CDeviceLibraryRegistry::CreateSpecLibrary(const std::string& file)
{
    SRegistry& r = Registry();
    std::lock_guard lock(r.mutex);
    auto it = r.spec.find(KeyOf(file));
    // The factory runs with the mutex held, so it must not call back into the registry: std::mutex
    // is not recursive.
    return it == r.spec.end() ? nullptr : it->second();
}

std::unique_ptr<IDeviceDownloadLibrary> CDeviceLibraryRegistry::CreateDownloadLibrary(const std::string& file)
{
    SRegistry& r = Registry();
    std::lock_guard lock(r.mutex);
    auto it = r.download.find(KeyOf(file));
    return it == r.download.end() ? nullptr : it->second();
}

void CDeviceLibraryRegistry::RegisterSpecLibrary(const std::string& name, SpecFactory factory)
{
    SRegistry& r = Registry();
    std::lock_guard lock(r.mutex);
    // Replaces an entry of the same key, even a built-in one, until Reset().
    r.spec[KeyOf(name)] = std::move(factory);
}

void CDeviceLibraryRegistry::RegisterDownloadLibrary(const std::string& name, DownloadFactory factory)
{
    SRegistry& r = Registry();
    std::lock_guard lock(r.mutex);
    r.download[KeyOf(name)] = std::move(factory);
}

void CDeviceLibraryRegistry::RegisterBuiltInSpecLibrary(const std::string& name, SpecFactory factory)
{
    SRegistry& r = Registry();
    std::lock_guard lock(r.mutex);
    // Copied here before the move on the next line empties the parameter.
    r.builtInSpec[KeyOf(name)] = factory;
    r.spec[KeyOf(name)] = std::move(factory);
}

void CDeviceLibraryRegistry::RegisterBuiltInDownloadLibrary(const std::string& name, DownloadFactory factory)
{
    SRegistry& r = Registry();
    std::lock_guard lock(r.mutex);
    r.builtInDownload[KeyOf(name)] = factory;
    r.download[KeyOf(name)] = std::move(factory);
}

void CDeviceLibraryRegistry::Reset()
{
    SRegistry& r = Registry();
    std::lock_guard lock(r.mutex);
    r.Fill();
}
