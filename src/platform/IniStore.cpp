/*
 * Keeps parsed ini files in one process-wide map behind a mutex and hands them out as shared
 * read-only snapshots. A read goes through Get, which asks the current read scope first, then
 * compares the file's stat stamp with the cached one and parses again only when they differ. An
 * edit copies the cached snapshot, changes and saves the copy, then puts it in the map, so
 * snapshots already handed out keep their contents.
 */
#include "platform/IniStore.h"

#include "platform/IniFile.h"
#include "platform/IniReadScope.h"

#include <map>
#include <mutex>
#include <sys/stat.h>

namespace {

// What tells a changed file from the one parsed: a rewrite through a rename
// changes the inode, an edit in place the time or the size.
struct SFileStamp
{
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    long long mtimeSec = 0;
    long long mtimeNsec = 0;

    bool operator==(const SFileStamp&) const = default;
};

SFileStamp Stamp(const std::string& path)
{
    SFileStamp s;
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) {
        s.exists = true;
        s.dev = st.st_dev;
        s.ino = st.st_ino;
        s.size = st.st_size;
        s.mtimeSec = st.st_mtim.tv_sec;
        s.mtimeNsec = st.st_mtim.tv_nsec;
    }
    return s;
}

struct SCacheEntry
{
    SFileStamp stamp;
    std::shared_ptr<const CIniFile> ini;
};

struct SCache
{
    std::mutex mutex;
    std::map<std::string, SCacheEntry> files;
};

SCache& Cache()
{
    static SCache cache;
    return cache;
}

// Caller holds the cache mutex.
std::shared_ptr<const CIniFile> GetLocked(SCache& cache, const std::string& path, std::string* error)
{
    // Taken before the load: if the file is rewritten in between, the entry carries the older
    // stamp and the next call parses again instead of trusting old contents.
    const SFileStamp stamp = Stamp(path);
    auto it = cache.files.find(path);
    if (it != cache.files.end() && it->second.stamp == stamp)
        return it->second.ini;
    auto ini = std::make_shared<CIniFile>();
    if (!ini->Load(path, error)) {
        // Contents that can no longer be loaded are dropped, so the next call tries the file
        // again.
        cache.files.erase(path);
        return nullptr;
    }
    cache.files[path] = SCacheEntry{stamp, ini};
    return ini;
}

enum class EEdit { Failed, Unchanged, Changed };

template <typename Edit>
bool EditFile(const std::string& path, std::string* error, Edit edit)
{
    // Without this, a Get later in the same scope could return the snapshot held from before the
    // edit.
    if (CIniReadScope* scope = CIniReadScope::Current())
        scope->Forget(path);
    SCache& cache = Cache();
    // Held from load to save, so two threads editing different keys cannot start from the same
    // snapshot and lose one change.
    std::lock_guard lock(cache.mutex);
    const std::shared_ptr<const CIniFile> current = GetLocked(cache, path, error);
    if (!current)
        return false;
    auto changed = std::make_shared<CIniFile>(*current);
    const EEdit result = edit(*changed);
    // Neither other result saves: Unchanged is success, Failed is false.
    if (result != EEdit::Changed)
        return result == EEdit::Unchanged;
    // A value written as it stands leaves the file alone: no write (the
    // program writes some defaults back at every start), no new time.
    if (changed->Text() == current->Text())
        return true;
    if (!changed->Save(path, error)) {
        cache.files.erase(path);
        return false;
    }
    // The save alters the file's time or inode, so the stamp from before it would make the next
    // read parse again.
    cache.files[path] = SCacheEntry{Stamp(path), changed};
    return true;
}

} // namespace

std::shared_ptr<const CIniFile> CIniStore::Get(const std::string& path)
{
    CIniReadScope* scope = CIniReadScope::Current();
    if (scope) {
        if (auto held = scope->Held(path))
            return held;
    }
    // Stands in for a file that fails to load, so callers can use the result without a null check.
    static const auto empty = std::make_shared<const CIniFile>();
    std::shared_ptr<const CIniFile> ini;
    {
        SCache& cache = Cache();
        std::lock_guard lock(cache.mutex);
        ini = GetLocked(cache, path, nullptr);
    }
    if (!ini)
        ini = empty;
    if (scope)
        scope->Hold(path, ini);
    return ini;
}

std::string CIniStore::ReadString(const std::string& path, std::string_view section, std::string_view key,
                                  std::string_view def)
{
    // The temporary snapshot lives until the returned string has been made.
    return Get(path)->GetString(section, key, def);
}

int CIniStore::ReadInt(const std::string& path, std::string_view section, std::string_view key, int def)
{
    return Get(path)->GetInt(section, key, def);
}

std::vector<std::string> CIniStore::ReadKeys(const std::string& path, std::string_view section)
{
    return Get(path)->Keys(section);
}

std::vector<std::string> CIniStore::ReadSectionLines(const std::string& path, std::string_view section)
{
    return Get(path)->SectionLines(section);
}

std::vector<std::string> CIniStore::ReadSections(const std::string& path)
{
    return Get(path)->Sections();
}

bool CIniStore::WriteString(const std::string& path, std::string_view section, std::string_view key,
                            std::string_view value, std::string* error)
{
    return EditFile(path, error,
                     [&](CIniFile& ini) {
                         return ini.SetString(section, key, value, error) ? EEdit::Changed : EEdit::Failed;
                     });
}

bool CIniStore::RemoveKey(const std::string& path, std::string_view section, std::string_view key,
                          std::string* error)
{
    return EditFile(path, error, [&](CIniFile& ini) {
        // Removing a key that is not there leaves the file alone and is no failure.
        return ini.RemoveKey(section, key) ? EEdit::Changed : EEdit::Unchanged;
    });
}

void CIniStore::Clear()
{
    SCache& cache = Cache();
    std::lock_guard lock(cache.mutex);
    // Drops only the map's references; snapshots that callers still hold stay valid.
    cache.files.clear();
}
