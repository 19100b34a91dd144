#include "app/ScreenWriteAhead.h"

#include "model/Pic.h"
#include "model/Project.h"
#include "model/TreeNode.h"
#include "platform/ByteHandOver.h"
#include "platform/ByteWriter.h"
#include "platform/UsableProcessors.h"

#include <algorithm>
#include <new>

namespace {

// About the bytes a run of screens is made into (a part of the file's).
constexpr size_t kRunBytes = size_t(1) << 20;
// A screen larger than this is not held whole: the writer writes it in parts.
constexpr size_t kOwnBytes = size_t(8) << 20;
// No helpers for screens of fewer bytes than this; one per such size more.
constexpr size_t kLeastBytes = size_t(2) << 20;
constexpr int kMostHelpers = 7;
// Runs made ahead per helper, at most.
constexpr size_t kAheadPerHelper = 2;
// About what a unit takes in a file, where no file tells.
constexpr size_t kUnitBytes = 320;

int g_helpersOverride = -1;
size_t g_unitBytesOverride = 0;
std::atomic<size_t> g_takenInAll{0};

} // namespace

void CScreenWriteAhead::SetHelpers(int helpers) { g_helpersOverride = helpers; }

void CScreenWriteAhead::SetUnitBytes(size_t bytes) { g_unitBytesOverride = bytes; }

size_t CScreenWriteAhead::TakenInAll() { return g_takenInAll.load(std::memory_order_relaxed); }

int CScreenWriteAhead::HelpersFor(size_t bytes)
{
    if (g_helpersOverride >= 0)
        return g_helpersOverride;
    if (bytes < kLeastBytes)
        return 0;
    return int(std::min<size_t>({size_t(UsableProcessors() - 1), size_t(kMostHelpers), bytes / kRunBytes - 1}));
}

CScreenWriteAhead::CScreenWriteAhead(const std::vector<const CTreeNode*>& folders, CProject& current,
                                     size_t fileBytes)
    : m_current(current)
{
    size_t units = 0;
    for (const CTreeNode* folder : folders)
        if (folder && !folder->m_leaf)
            units += Units(*folder);
    size_t bytesPerUnit = fileBytes != 0 && units != 0 ? std::max<size_t>(fileBytes / units, 1) : kUnitBytes;
    if (g_unitBytesOverride != 0)
        bytesPerUnit = g_unitBytesOverride;
    for (const CTreeNode* folder : folders)
        if (folder && !folder->m_leaf)
            Collect(*folder, bytesPerUnit);
    m_runCount = m_plans.size();
    m_runs = std::make_unique<SRun[]>(m_runCount);
    for (size_t i = 0; i < m_runCount; ++i) {
        SRun& run = m_runs[i];
        run.begin = m_plans[i].begin;
        run.end = m_plans[i].end;
        run.bytes = m_plans[i].bytes;
        run.own = m_plans[i].own;
        m_leaves[run.begin].first = true;
    }
    std::vector<SPlan>().swap(m_plans);
}

size_t CScreenWriteAhead::Units(const CTreeNode& folder)
{
    size_t units = 0;
    for (const auto& child : folder.m_children)
        units += child->m_leaf ? (child->m_pic ? size_t(child->m_pic->GetUnitCount()) : 0) + 1 : Units(*child);
    return units;
}

void CScreenWriteAhead::Collect(const CTreeNode& folder, size_t bytesPerUnit)
{
    // The runs are sisters: nothing the writer writes comes between them.
    bool open = false;
    for (const auto& child : folder.m_children) {
        if (!child->m_leaf) {
            open = false;
            Collect(*child, bytesPerUnit);
            continue;
        }
        const size_t units = child->m_pic ? size_t(child->m_pic->GetUnitCount()) : 0;
        const size_t bytes = (units + 1) * bytesPerUnit;
        m_bytes += bytes;
        const bool own = bytes > kOwnBytes;
        if (own || !open || m_plans.back().bytes + bytes > kRunBytes) {
            m_plans.push_back({m_leaves.size(), m_leaves.size(), 0, own});
            open = !own;
        }
        m_leaves.push_back({child.get(), m_plans.size() - 1, false});
        m_plans.back().end = m_leaves.size();
        m_plans.back().bytes += bytes;
    }
}

CScreenWriteAhead::~CScreenWriteAhead()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    for (CCrewJob& job : m_jobs)
        job.Wait();
}

void CScreenWriteAhead::Start(int helpers)
{
    if (helpers <= 0 || m_runCount < 2)
        return;
    m_window = size_t(helpers) * kAheadPerHelper;
    m_jobs.reserve(size_t(helpers));
    for (int i = 0; i < helpers; ++i) {
        try {
            m_jobs.push_back(CHelperCrew::Shared().Start([this] { Run(); }));
        } catch (...) {
            // The writer writes what no helper makes.
            break;
        }
    }
}

void CScreenWriteAhead::Run()
{
    // The helpers see the project the writer sees.
    const CCurrentProjectScope scope(m_current);
    for (;;) {
        const size_t index = m_claim.fetch_add(1);
        if (index >= m_runCount)
            return;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [&] { return m_stop || index < m_taken + m_window; });
            if (m_stop)
                return;
        }
        SRun& run = m_runs[index];
        int free = kFree;
        if (run.own || !run.state.compare_exchange_strong(free, kBusy))
            continue;
        const bool made = Make(run);
        {
            std::lock_guard lock(m_mutex);
            run.state.store(made ? kMade : kFree);
        }
        m_changed.notify_all();
    }
}

bool CScreenWriteAhead::Make(SRun& run) noexcept
{
    try {
        CByteWriter w;
        w.Reserve(run.bytes + run.bytes / 8 + (size_t(16) << 10));
        for (size_t i = run.begin; i < run.end; ++i)
            if (!m_leaves[i].node->WriteToBuffer(w, &run.error)) {
                run.ok = false;
                return true;
            }
        run.made = w.Take();
        return true;
    } catch (...) {
        // Out of memory here: the writer tries the run itself, and says so
        // where it fails too.
        run.error.clear();
        run.ok = true;
        std::vector<uint8_t>().swap(run.made);
        return false;
    }
}

bool CScreenWriteAhead::WriteOwn(CByteWriter& w, const SRun& run, std::string* error) const
{
    for (size_t i = run.begin; i < run.end; ++i)
        if (!m_leaves[i].node->WriteToBuffer(w, error))
            return false;
    return true;
}

int CScreenWriteAhead::Put(CByteWriter& w, const CTreeNode& leaf, std::string* error)
{
    // The folders reach the leaves in the order they were collected in; any
    // other leaf (which cannot be) is left to them, and so is every leaf
    // after it.
    if (m_off || m_next >= m_leaves.size() || m_leaves[m_next].node != &leaf || w.IsCounting()) {
        m_off = true;
        return -1;
    }
    const SLeaf& at = m_leaves[m_next++];
    if (!at.first)
        return 1; // put with its run
    SRun& run = m_runs[at.run];
    bool own = false;
    for (;;) {
        int free = kFree;
        if (run.state.compare_exchange_strong(free, kBusy)) {
            own = true;
            break;
        }
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return run.state.load() != kBusy; });
        if (run.state.load() == kMade)
            break;
    }
    bool ok = true;
    if (own) {
        ok = WriteOwn(w, run, error);
    } else if (!run.ok) {
        if (error)
            *error = run.error;
        ok = false;
    } else {
        g_takenInAll.fetch_add(1, std::memory_order_relaxed);
        CByteHandOver::Append(w, run.made);
        std::vector<uint8_t>().swap(run.made);
    }
    {
        std::lock_guard lock(m_mutex);
        m_taken = at.run + 1;
    }
    m_changed.notify_all();
    return ok ? 1 : 0;
}
