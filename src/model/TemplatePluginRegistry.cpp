/*
 * Turns library names into keys and builds plug-ins from the makers stored under them. Lookups use
 * the current makers, while a second map keeps the set that a reset copies back; one mutex guards
 * both.
 */
#include "model/TemplatePluginRegistry.h"

#include "model/LibraryName.h"
#include "model/TemplatePlugin.h"

#include <map>
#include <mutex>

namespace {

struct SRegistry
{
    std::mutex lock;
    std::map<std::string, CTemplatePluginRegistry::Maker> makers;
    // The plug-ins built into the program, which Reset brings back.
    std::map<std::string, CTemplatePluginRegistry::Maker> builtIn;
};

SRegistry& Registry()
{
    // Built on first use, so registrations made while other files' statics are initialised find it
    // ready.
    static SRegistry registry;
    return registry;
}

} // namespace

std::string CTemplatePluginRegistry::KeyOf(std::string_view libraryName)
{
    return CLibraryName::KeyOf(libraryName);
}

std::unique_ptr<ITemplatePlugin> CTemplatePluginRegistry::Load(std::string_view libraryName)
{
    const std::string key = KeyOf(libraryName);
    if (key.empty())
        return nullptr;
    SRegistry& r = Registry();
    std::lock_guard guard(r.lock);
    auto it = r.makers.find(key);
    // The maker runs with the lock held and must not call the registry, as the mutex is not
    // recursive. An empty maker counts as no plug-in.
    return it != r.makers.end() && it->second ? it->second() : nullptr;
}

void CTemplatePluginRegistry::Register(std::string_view libraryName, Maker maker)
{
    SRegistry& r = Registry();
    std::lock_guard guard(r.lock);
    r.makers[KeyOf(libraryName)] = std::move(maker);
}

void CTemplatePluginRegistry::Unregister(std::string_view libraryName)
{
    SRegistry& r = Registry();
    std::lock_guard guard(r.lock);
    r.makers.erase(KeyOf(libraryName));
}

void CTemplatePluginRegistry::RegisterBuiltIn(std::string_view libraryName, Maker maker)
{
    SRegistry& r = Registry();
    std::lock_guard guard(r.lock);
    // Copied here first, because the next line moves `maker` away.
    r.builtIn[KeyOf(libraryName)] = maker;
    r.makers[KeyOf(libraryName)] = std::move(maker);
}

void CTemplatePluginRegistry::Reset()
{
    SRegistry& r = Registry();
    std::lock_guard guard(r.lock);
    r.makers = r.builtIn;
}
