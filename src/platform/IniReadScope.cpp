/*
 * Remembers, for one thread, the ini files and name searches of a piece of work. The first scope
 * on a thread puts itself in t_scope; inner ones leave it alone, so Current gives the outermost
 * until that is destroyed.
 */
#include "platform/IniReadScope.h"

namespace {

thread_local CIniReadScope* t_scope = nullptr;

} // namespace

CIniReadScope::CIniReadScope()
    : m_outermost(t_scope == nullptr)
{
    if (m_outermost)
        t_scope = this;
}

CIniReadScope::~CIniReadScope()
{
    if (m_outermost)
        t_scope = nullptr;
}

CIniReadScope* CIniReadScope::Current() { return t_scope; }

std::shared_ptr<const CIniFile> CIniReadScope::Held(const std::string& path) const
{
    const auto it = m_files.find(path);
    return it == m_files.end() ? nullptr : it->second;
}

void CIniReadScope::Hold(const std::string& path, std::shared_ptr<const CIniFile> ini)
{
    m_files[path] = std::move(ini);
}

void CIniReadScope::Forget(const std::string& path) { m_files.erase(path); }

std::string CIniReadScope::Found(const std::string& key, const std::function<std::string()>& find)
{
    const auto it = m_found.find(key);
    if (it != m_found.end())
        return it->second;
    // An empty string from find is stored like any other, so that search is not run again either.
    return m_found.emplace(key, find()).first->second;
}
