#include "app/ScreenReadAhead.h"

#include "model/Project.h"
#include "platform/ByteReader.h"
#include "platform/ChunkHeap.h"
#include "platform/HeapReserve.h"
#include "platform/MappedFile.h"
#include "platform/UsableProcessors.h"

#include <algorithm>
#include <cstdlib>
#include <latch>

#include <pthread.h>

namespace {

// A helper's part is at least this large: below it, starting a thread costs
// more than it saves.
constexpr size_t kLeastPart = size_t(1) << 20;
constexpr int kMostHelpers = 7;
// What the units of a part take on the heap, per byte of the part.
constexpr double kHeapPerByte = 2.2;
// A reader of a mapped file gives back the pages behind it in steps of a
// twenty-fourth of the file, from 64 KB to 4 MB: what the readers hold of the
// file at any time stays small beside the units made of it, in few calls.
// Each call costs the same whatever its size (the other processors that run
// the readers are told to forget the pages), so a large file is not given
// back in more calls than a small one.
constexpr size_t kLeastReleaseStep = size_t(64) << 10;
constexpr size_t kMostReleaseStep = size_t(4) << 20;

int g_helpersOverride = -1;
std::atomic<size_t> g_takenInAll{0};
thread_local CScreenReadAheadCrew* t_crew = nullptr;
std::atomic<size_t> g_crewsGiven{0};

// The threads started with the program (StartWithProgram), until an open
// has waited for them. A process made by fork has none of them: it forgets
// the work (the crew starts its own threads there).
std::mutex g_programThreadsMutex;
CCrewJob* g_programThreads = nullptr;

void WaitForProgramThreads()
{
    std::unique_ptr<CCrewJob> job;
    {
        const std::lock_guard lock(g_programThreadsMutex);
        job.reset(g_programThreads);
        g_programThreads = nullptr;
    }
    if (job) {
        try {
            job->Wait();
        } catch (...) {
            // Fewer threads started: the crew starts the rest.
        }
    }
}

} // namespace

void CScreenReadAhead::SetHelpers(int helpers) { g_helpersOverride = helpers; }

size_t CScreenReadAhead::TakenInAll() { return g_takenInAll.load(std::memory_order_relaxed); }

int CScreenReadAhead::HelpersFor(size_t bytes)
{
    if (g_helpersOverride >= 0)
        return g_helpersOverride;
    const size_t parts = bytes / kLeastPart;
    if (parts < 2)
        return 0;
    return int(std::min<size_t>({size_t(UsableProcessors() - 1), size_t(kMostHelpers), parts - 1}));
}

size_t CScreenReadAhead::ReaderHeap(size_t bytes)
{
    return size_t(double(bytes) * kHeapPerByte / double(HelpersFor(bytes) + 1));
}

CScreenReadAhead::CScreenReadAhead(const uint8_t* data, size_t size, size_t from, uint16_t version,
                                   CProject& project, int helpers)
    : m_data(data), m_size(size), m_version(version), m_project(project),
      m_release(CMappedFile::IsMapped(data, size)),
      m_releaseStep(std::clamp(size / 24, kLeastReleaseStep, kMostReleaseStep))
{
    if (helpers <= 0 || from >= size)
        return;
    // The reader keeps the first part; the helpers take the others.
    const size_t length = size - from;
    const size_t parts = size_t(helpers) + 1;
    for (size_t k = 1; k < parts; ++k) {
        auto helper = std::make_unique<SHelper>();
        helper->from = from + length / parts * k;
        helper->to = k + 1 < parts ? from + length / parts * (k + 1) : size;
        m_helpers.push_back(std::move(helper));
    }
    if (CScreenReadAheadCrew* crew = CScreenReadAheadCrew::OfThisThread(); crew && crew->Give(*this, helpers))
        return;
    for (size_t k = 0; k < m_helpers.size(); ++k) {
        try {
            m_helpers[k]->job = CHelperCrew::Shared().Start([this, k] { Help(k, true); });
        } catch (...) {
            // No thread to be had (nor the memory to start one): the reader
            // reads that part itself. Nothing may leave the constructor
            // while the threads started already use this object.
            Abandon(k);
        }
    }
}

CScreenReadAhead::~CScreenReadAhead()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_published.notify_all();
    // A crew's threads leave this object alone once their helpers are done.
    for (auto& helper : m_helpers) {
        WaitDone(*helper);
        helper->job.Wait();
    }
}

void CScreenReadAhead::Help(size_t index, bool reserveHeap)
{
    SHelper& helper = *m_helpers[index];
    try {
        Work(helper, index, reserveHeap);
    } catch (...) {
        // Out of memory, say: what it read stays, and the reader reads the
        // rest (and meets the same trouble itself).
        ReadingAhead() = false;
        if (helper.first == kUnknown)
            Publish(helper, kNone);
    }
    // Told under the lock: once the reader sees "done" it may end this
    // object, condition variable and all, so nothing of it is touched after
    // the lock is released.
    const std::lock_guard lock(m_mutex);
    helper.done = true;
    m_published.notify_all();
}

void CScreenReadAhead::Abandon(size_t index)
{
    SHelper& helper = *m_helpers[index];
    const std::lock_guard lock(m_mutex);
    helper.first = kNone;
    helper.done = true;
    m_published.notify_all();
}

void CScreenReadAhead::WaitDone(SHelper& helper)
{
    std::unique_lock lock(m_mutex);
    m_published.wait(lock, [&] { return helper.done; });
}

bool CScreenReadAhead::LooksLikeLeaf(size_t at) const
{
    // Two texts, each a 16-bit length that counts its zero byte, of a
    // screen's name: short, no control characters. Then the leaf flag and a
    // screen of some size with units on it. (A record that fails this is
    // still read by the reader; it is only not looked for here.)
    constexpr size_t kMostText = 1024;
    size_t p = at;
    for (int text = 0; text < 2; ++text) {
        if (m_size - p < 2)
            return false;
        const size_t length = size_t(m_data[p]) | size_t(m_data[p + 1]) << 8;
        p += 2;
        if (length != 0) {
            if (length > kMostText || m_size - p < length || m_data[p + length - 1] != 0)
                return false;
            for (size_t i = 0; i + 1 < length; ++i)
                if (m_data[p + i] < 0x20)
                    return false;
            p += length;
        }
    }
    if (p >= m_size || m_data[p] != 1)
        return false;
    ++p;
    // The screen's number, width and height, then what its version adds
    // before the unit count.
    const size_t header = 12 + (m_version < 5 ? 1 : 0) + (m_version >= 35 ? 1 : 0) + (m_version >= 36 ? 4 : 0);
    if (m_size - p < header + 2)
        return false;
    auto i32 = [&](size_t q) {
        return int32_t(uint32_t(m_data[q]) | uint32_t(m_data[q + 1]) << 8 | uint32_t(m_data[q + 2]) << 16
                       | uint32_t(m_data[q + 3]) << 24);
    };
    const int32_t width = i32(p + 4), height = i32(p + 8);
    const size_t count = size_t(m_data[p + header]) | size_t(m_data[p + header + 1]) << 8;
    return width > 0 && width <= 0xFFFF && height > 0 && height <= 0xFFFF && count != 0;
}

void CScreenReadAhead::Publish(SHelper& helper, size_t first)
{
    {
        const std::lock_guard lock(m_mutex);
        helper.first = first;
    }
    m_published.notify_all();
}

size_t CScreenReadAhead::MeetingPoint(size_t index)
{
    for (size_t j = index + 1; j < m_helpers.size(); ++j) {
        SHelper& next = *m_helpers[j];
        std::unique_lock lock(m_mutex);
        m_published.wait(lock, [&] { return next.first != kUnknown || m_stop; });
        if (m_stop)
            return 0;
        if (next.first != kNone)
            return next.first;
    }
    return kUnknown;
}

void CScreenReadAhead::Work(SHelper& helper, size_t index, bool reserveHeap)
{
    ReadingAhead() = true;
    const CCurrentProjectScope scope(m_project);
    // This thread's units come from a heap of its own, made ready as the
    // reader's is (a crew's thread has made it ready already).
    const CHeapReserve reserve(reserveHeap ? size_t(double(helper.to - helper.from) * kHeapPerByte) : 0,
                               CHeapReserve::kThisThread);
    const CChunkHeapScope chunks;
    // Looking, byte by byte; a record found that way is only pending until
    // the next record reads after it too (a short stretch of bytes can read
    // as a record by chance, and the next one then seldom does); then along
    // the chain of records, one after the other.
    enum class EState { Looking, Pending, Chained };
    EState state = EState::Looking;
    SRead pending;
    size_t at = helper.from;
    bool metKnown = false;
    size_t meet = kUnknown;
    // The bytes of a mapped file are given back behind the reading (all of
    // its part it has passed and will not look at again).
    size_t released = helper.from;
    auto release = [&] {
        const size_t behind = state == EState::Pending ? pending.start : at;
        if (m_release && behind >= released + m_releaseStep) {
            CMappedFile::Release(m_data + released, m_data + behind);
            released = behind;
        }
    };
    auto keep = [&](SRead read) {
        if (helper.first == kUnknown)
            Publish(helper, read.start);
        if (read.node)
            helper.reads.push_back(std::move(read));
    };
    while (at < m_size && !m_stop) {
        if (at >= helper.to) {
            if (state == EState::Looking)
                break;
            if (state == EState::Chained) {
                // Past its part: on along the chain until the next helper's
                // first record.
                if (!metKnown) {
                    meet = MeetingPoint(index);
                    metKnown = true;
                }
                if (at >= meet)
                    break;
            }
        }
        release();
        SRead read;
        if (LooksLikeLeaf(at)) {
            ReadAheadRefused() = false;
            CByteReader r(m_data, m_size);
            r.Skip(at);
            auto node = std::make_unique<CTreeNode>();
            if (node->ReadLeafRecord(r, m_version) && r.Ok()) {
                read.start = at;
                read.end = r.Pos();
                // A screen only the reader may read keeps its place in the
                // chain, without its node.
                if (!ReadAheadRefused())
                    read.node = std::move(node);
            }
        }
        if (read.end == 0) {
            // No record here.
            if (state == EState::Pending)
                at = pending.start + 1;
            else
                ++at;
            state = EState::Looking;
            pending = SRead();
            continue;
        }
        at = read.end;
        if (state == EState::Looking) {
            pending = std::move(read);
            state = EState::Pending;
            continue;
        }
        if (state == EState::Pending) {
            keep(std::move(pending));
            pending = SRead();
            state = EState::Chained;
        }
        keep(std::move(read));
    }
    if (helper.first == kUnknown)
        Publish(helper, kNone);
    if (m_release && at > released)
        CMappedFile::Release(m_data + released, m_data + std::min(at, m_size));
    ReadingAhead() = false;
    ReadAheadRefused() = false;
}

std::unique_ptr<CTreeNode> CScreenReadAhead::Take(const CByteReader& r, size_t& end)
{
    // Only a reader of the same bytes (not, say, of a record it was handed
    // on its own) is given what was read ahead.
    if (r.Data() != m_data || r.Size() != m_size)
        return nullptr;
    const size_t offset = r.Pos();
    // The reader never reads back: the bytes of a mapped file it has read
    // itself behind it are given back.
    if (m_release && offset >= m_readerReleased + m_releaseStep) {
        CMappedFile::Release(m_data + m_readerReleased, m_data + offset);
        m_readerReleased = offset;
    }
    for (auto& helper : m_helpers) {
        // A helper's records start in its part or later.
        if (offset < helper->from)
            break;
        WaitDone(*helper);
        // The reader asks in the order of the file: a helper's reads before
        // `offset` are behind it for good.
        std::vector<SRead>& reads = helper->reads;
        size_t& next = helper->next;
        while (next < reads.size() && reads[next].start < offset)
            ++next;
        if (next < reads.size() && reads[next].start == offset && reads[next].node) {
            end = reads[next].end;
            // The reader goes on after the record without reading its bytes,
            // which the helper that read them gives back itself: giving them
            // back here too only cost a second call, and each call stops
            // every processor that runs the program's threads for a moment.
            // What the reader read itself since it last gave back goes now.
            if (m_release) {
                CMappedFile::Release(m_data + m_readerReleased, m_data + offset);
                m_readerReleased = end;
            }
            g_takenInAll.fetch_add(1, std::memory_order_relaxed);
            return std::move(reads[next++].node);
        }
    }
    return nullptr;
}

// ---- the crew ----------------------------------------------------------------

void CScreenReadAheadCrew::StartWithProgram()
{
    // As many as the helpers of a file with parts for them all.
    const size_t count = size_t(std::max(0, CScreenReadAhead::HelpersFor(size_t(kMostHelpers + 1) * kLeastPart)));
    static std::atomic<bool> asked{false};
    if (count == 0 || asked.exchange(true))
        return;
    static const int forgetInChild = pthread_atfork(
        [] { g_programThreadsMutex.lock(); }, [] { g_programThreadsMutex.unlock(); },
        [] {
            g_programThreads = nullptr;
            g_programThreadsMutex.unlock();
        });
    (void)forgetInChild;
    // One thread starts the others, so that the caller goes on at once; all
    // of them are alive together (each takes its heap, then waits for the
    // rest), so that the crew keeps that many.
    auto startAll = [count] {
        std::latch alive{std::ptrdiff_t(count)};
        auto live = [&alive] {
            // The first block a thread takes gives it its heap.
            void* volatile first = std::malloc(1);
            std::free(first);
            alive.arrive_and_wait();
        };
        std::vector<CCrewJob> others;
        others.reserve(count - 1);
        for (size_t k = 1; k < count; ++k) {
            try {
                others.push_back(CHelperCrew::Shared().Start(live));
            } catch (...) {
                // No more threads to be had: those started need not wait.
                alive.count_down(std::ptrdiff_t(count - k));
                break;
            }
        }
        live();
        for (CCrewJob& other : others)
            other.Wait();
    };
    try {
        auto job = std::make_unique<CCrewJob>(CHelperCrew::Shared().Start(startAll));
        const std::lock_guard lock(g_programThreadsMutex);
        g_programThreads = job.release();
    } catch (...) {
        // No thread to be had: the first open starts its own.
    }
}

CScreenReadAheadCrew::CScreenReadAheadCrew(size_t fileBytes) : m_outer(t_crew)
{
    const int helpers = CScreenReadAhead::HelpersFor(fileBytes);
    m_count = helpers > 0 ? size_t(helpers) : 0;
    if (m_count > 0) {
        // Each helper's part is as large as the reader's own.
        m_heapPerHelper = CScreenReadAhead::ReaderHeap(fileBytes);
        m_jobs.resize(m_count);
        WaitForProgramThreads();
        CHelperCrew& shared = CHelperCrew::Shared();
        // Threads that wait idle are only woken: all of them from here, at
        // once. New threads start one another, so that this thread reads on
        // while they start.
        m_direct = shared.Idle() >= m_count;
        try {
            for (size_t k = 0; k < (m_direct ? m_count : 1); ++k) {
                m_jobs[k] = shared.Start([this, k] { Run(k); });
                m_launched = k + 1;
            }
        } catch (...) {
            // No thread to be had: the reader starts its own, or reads alone
            // (the last thread launched hands the parts of the rest back).
        }
        m_started = m_launched > 0;
    }
    // Last: a crew that was not made is not this thread's crew.
    t_crew = this;
}

CScreenReadAheadCrew::~CScreenReadAheadCrew()
{
    {
        const std::lock_guard lock(m_mutex);
        m_dismissed = true;
    }
    m_changed.notify_all();
    // Each thread started here is waited for here; each thread started by
    // another, by the one that started it.
    for (size_t k = 0; k < (m_direct ? m_jobs.size() : std::min<size_t>(m_jobs.size(), 1)); ++k)
        m_jobs[k].Wait();
    t_crew = m_outer;
}

CScreenReadAheadCrew* CScreenReadAheadCrew::OfThisThread() { return t_crew; }

bool CScreenReadAheadCrew::Give(CScreenReadAhead& ahead, int helpers)
{
    {
        const std::lock_guard lock(m_mutex);
        if (m_given || !m_started || size_t(helpers) != m_count)
            return false;
        m_given = true;
        m_ahead = &ahead;
    }
    m_changed.notify_all();
    g_crewsGiven.fetch_add(1, std::memory_order_relaxed);
    return true;
}

size_t CScreenReadAheadCrew::GivenInAll() { return g_crewsGiven.load(std::memory_order_relaxed); }

void CScreenReadAheadCrew::Run(size_t index)
{
    // The next thread first, so that the threads start one after another
    // while this one makes its heap ready (unless all were woken at once).
    bool startedNext = false;
    if (!m_direct && index + 1 < m_count) {
        try {
            m_jobs[index + 1] = CHelperCrew::Shared().Start([this, index] { Run(index + 1); });
            startedNext = true;
        } catch (...) {
            // This thread hands the parts of the rest back (below).
        }
    }
    {
        const CHeapReserve reserve(m_heapPerHelper, CHeapReserve::kThisThread);
        CScreenReadAhead* ahead = nullptr;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [&] { return m_given || m_dismissed; });
            ahead = m_given ? m_ahead : nullptr;
        }
        if (ahead) {
            // The parts of the threads that could not be started go back to
            // the reader; the thread that failed to start them says so.
            if (m_direct ? index + 1 == m_launched : !startedNext)
                for (size_t k = index + 1; k < m_count; ++k)
                    ahead->Abandon(k);
            ahead->Help(index, false);
        }
    }
    if (startedNext)
        m_jobs[index + 1].Wait();
}
