#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

class CIniFile;

// One piece of work that reads many keys of the same files (a panel's
// description read key by key, a project's devices): while a scope lives on
// a thread, each ini file is looked at on disk once by that thread and read
// from what it held then, and a file name searched for once (in any case) is
// not searched for again. The work sees the files as they were when it first
// read them, not a mix of two versions. A write through CIniStore on the same
// thread is seen by the next read at once. Scopes nest; the outermost one
// holds what is remembered, and it all goes when it ends.
class CIniReadScope
{
public:
    CIniReadScope();
    ~CIniReadScope();
    CIniReadScope(const CIniReadScope&) = delete;
    CIniReadScope& operator=(const CIniReadScope&) = delete;

    // The outermost scope living on this thread, or null.
    static CIniReadScope* Current();

    // The file as the scope read it first; null when it has not read it.
    std::shared_ptr<const CIniFile> Held(const std::string& path) const;
    void Hold(const std::string& path, std::shared_ptr<const CIniFile> ini);
    // The file was written: the next read looks at it again.
    void Forget(const std::string& path);

    // What `find` gave for `key` the first time it was asked in this scope.
    std::string Found(const std::string& key, const std::function<std::string()>& find);

private:
    bool m_outermost;
    std::unordered_map<std::string, std::shared_ptr<const CIniFile>> m_files;
    std::unordered_map<std::string, std::string> m_found;
};
