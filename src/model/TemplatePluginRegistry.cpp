#include "model/TemplatePluginRegistry.h"

#include "model/TemplatePlugin.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>

namespace {

struct SRegistry
{
    std::mutex lock;
    std::map<std::string, CTemplatePluginRegistry::Maker> makers;
};

SRegistry& Registry()
{
    static SRegistry registry;
    return registry;
}

} // namespace

std::string CTemplatePluginRegistry::KeyOf(std::string_view libraryName)
{
    const size_t sep = libraryName.find_last_of("\\/");
    std::string key(sep == std::string_view::npos ? libraryName : libraryName.substr(sep + 1));
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (key.size() > 4 && key.compare(key.size() - 4, 4, ".dll") == 0)
        key.resize(key.size() - 4);
    return key;
}

std::unique_ptr<ITemplatePlugin> CTemplatePluginRegistry::Load(std::string_view libraryName)
{
    const std::string key = KeyOf(libraryName);
    if (key.empty())
        return nullptr;
    SRegistry& r = Registry();
    std::lock_guard guard(r.lock);
    auto it = r.makers.find(key);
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

void CTemplatePluginRegistry::Reset()
{
    // No template plug-in is built in yet: the installation's template units
    // use the property sheets of their classes.
    SRegistry& r = Registry();
    std::lock_guard guard(r.lock);
    r.makers.clear();
}
