#include "model/UnitIdentity.h"

#include <atomic>
#include <mutex>
#include <unordered_map>

namespace {

// Units are made and deleted on the compile threads too; only units an undo
// level recorded or checked have an entry, so that the others pass by
// without the lock while there is none.
struct SIdentities
{
    std::mutex mutex;
    std::unordered_map<const CUnit*, uint64_t> byUnit;
    std::atomic<size_t> count{0};
    uint64_t next = 1;
};

SIdentities& Identities()
{
    static SIdentities* identities = new SIdentities; // used by destructors up to the program's end
    return *identities;
}

} // namespace

uint64_t CUnitIdentity::Of(const CUnit& unit)
{
    SIdentities& ids = Identities();
    std::lock_guard lock(ids.mutex);
    const auto [it, added] = ids.byUnit.try_emplace(&unit, ids.next);
    if (added) {
        ++ids.next;
        ids.count.store(ids.byUnit.size(), std::memory_order_release);
    }
    return it->second;
}

void CUnitIdentity::Set(const CUnit& copy, uint64_t identity)
{
    SIdentities& ids = Identities();
    std::lock_guard lock(ids.mutex);
    ids.byUnit[&copy] = identity;
    ids.count.store(ids.byUnit.size(), std::memory_order_release);
}

void CUnitIdentity::Forget(const CUnit* unit)
{
    SIdentities& ids = Identities();
    if (ids.count.load(std::memory_order_acquire) == 0)
        return;
    std::lock_guard lock(ids.mutex);
    if (ids.byUnit.erase(unit))
        ids.count.store(ids.byUnit.size(), std::memory_order_release);
}
