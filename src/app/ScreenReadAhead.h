#pragma once

#include "model/TreeNode.h"
#include "platform/HelperCrew.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class CProject;
class CScreenReadAheadCrew;

// Reads the screens of a project file on helper threads while the reader
// reads the file from its start. The file gives no screen's length, so each
// helper takes a part of the bytes, looks for the first place in it where a
// screen's node record reads whole, and reads on from there record after
// record, past its part until it meets the next helper's first record. The
// reader takes a screen from them only where its own reading has arrived at
// exactly the record's start, so what it gets is what it would have read
// there itself: a place a helper took wrongly for a record is never asked
// for. A screen whose reading depends on the screens before it (one without
// a number) or reads installation files is left to the reader.
class CScreenReadAhead final : public IScreenReadAhead
{
public:
    // `data` and `size`: the whole file, which outlives this object; the
    // nodes begin at `from`. `project`: the project being read, whose panel,
    // devices and settings are read already and stay as they are while the
    // helpers run.
    CScreenReadAhead(const uint8_t* data, size_t size, size_t from, uint16_t version, CProject& project,
                     int helpers);
    // Stops the helpers that are still reading and waits for them.
    ~CScreenReadAhead() override;
    CScreenReadAhead(const CScreenReadAhead&) = delete;
    CScreenReadAhead& operator=(const CScreenReadAhead&) = delete;

    std::unique_ptr<CTreeNode> Take(const CByteReader& r, size_t& end) override;

    // The helpers worth starting for `bytes` of nodes on this machine: none
    // for a small file or a single processor.
    static int HelpersFor(size_t bytes);
    // Makes HelpersFor give `helpers` whatever the size (tests, benchmarks);
    // -1: back to what the machine and the size say.
    static void SetHelpers(int helpers);
    // The heap the reader's own thread takes for the units of a file of
    // `bytes` (the helpers make ready their own).
    static size_t ReaderHeap(size_t bytes);
    // The screens readers took from helpers, in all (tests).
    static size_t TakenInAll();

private:
    struct SRead
    {
        size_t start = 0;
        size_t end = 0;
        std::unique_ptr<CTreeNode> node;
    };
    struct SHelper
    {
        size_t from = 0;
        size_t to = 0;
        std::vector<SRead> reads;
        size_t next = 0; // the first read the reader has not passed
        // Where its first record starts; kUnknown until it knows, kNone when
        // it found none.
        std::atomic<size_t> first{kUnknown};
        // Its reading has ended (under m_mutex).
        bool done = false;
        // Its work on a kept thread, when it was not given to a
        // CScreenReadAheadCrew.
        CCrewJob job;
    };
    static constexpr size_t kUnknown = ~size_t(0);
    static constexpr size_t kNone = ~size_t(0) - 1;

    friend class CScreenReadAheadCrew;
    // Reads helper `index`'s part on the calling thread, then marks it done;
    // `reserveHeap`: makes the thread's heap ready first.
    void Help(size_t index, bool reserveHeap);
    // Marks helper `index` done without reading (its thread never started).
    void Abandon(size_t index);
    void Work(SHelper& helper, size_t index, bool reserveHeap);
    void WaitDone(SHelper& helper);
    // Where helper `index`'s reading should end: the first record of the
    // next helper that found one (kUnknown: the end of the file).
    size_t MeetingPoint(size_t index);
    void Publish(SHelper& helper, size_t first);
    bool LooksLikeLeaf(size_t at) const;

    const uint8_t* m_data;
    size_t m_size;
    uint16_t m_version;
    CProject& m_project;
    // The bytes are a mapped file's (CMappedFile): the pages the readers
    // have passed are given back as they go.
    bool m_release;
    size_t m_releaseStep;
    size_t m_readerReleased = 0;
    std::vector<std::unique_ptr<SHelper>> m_helpers;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::condition_variable m_published;
};

// Helpers set going before a project file is read, on threads of the
// program's CHelperCrew, for the CScreenReadAhead that the same thread makes
// while the crew lives: making their heaps ready then goes on while the file
// and its header are read. Threads that wait idle in the program's crew (the
// program starts them with it, StartWithProgram) are all woken at once; where
// there are too few, each helper starts the next one. Each makes its heap
// ready and waits for its part; helpers that get none go back to the
// program's crew with this one. A reader that wants another number of
// helpers sets its own going.
class CScreenReadAheadCrew
{
public:
    // Threads for a file of `fileBytes`, as many as HelpersFor says.
    explicit CScreenReadAheadCrew(size_t fileBytes);
    // Tells the helpers without work to end, and waits for them all.
    ~CScreenReadAheadCrew();
    CScreenReadAheadCrew(const CScreenReadAheadCrew&) = delete;
    CScreenReadAheadCrew& operator=(const CScreenReadAheadCrew&) = delete;

    // Starts, on threads of the program's CHelperCrew, as many threads as
    // the largest open on this machine sets going, each with its heap, and
    // leaves them idle: the program's first open then wakes its helpers as
    // a later one does, instead of starting them one after another while
    // the file is read. Returns at once (a crew made before they have all
    // started waits for them); once per program.
    static void StartWithProgram();
    // The crew of the calling thread (the innermost), or null.
    static CScreenReadAheadCrew* OfThisThread();
    // Gives the parts of `ahead`'s `helpers` helpers to the crew's threads;
    // false when the crew has another number of threads, has given its
    // threads work already, or could start none.
    bool Give(CScreenReadAhead& ahead, int helpers);
    // The crews that were given work, in all (tests).
    static size_t GivenInAll();

private:
    void Run(size_t index);

    size_t m_count = 0;
    size_t m_heapPerHelper = 0;
    // The first thread was started.
    bool m_started = false;
    // The threads were woken from here, all of them (m_launched: as many as
    // could be); otherwise each one starts the next.
    bool m_direct = false;
    size_t m_launched = 0;
    std::vector<CCrewJob> m_jobs;
    CScreenReadAhead* m_ahead = nullptr;
    bool m_given = false;
    bool m_dismissed = false;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    CScreenReadAheadCrew* m_outer;
};
