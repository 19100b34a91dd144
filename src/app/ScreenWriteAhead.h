#pragma once

#include "model/ScreenWriteAheadScope.h"
#include "platform/HelperCrew.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CProject;
class CTreeNode;

// Makes the records of a project's screens on helper threads while the
// project file's writer writes the rest, each run of screens (sisters in a
// folder, about a part's worth of bytes) into a buffer of its own. The
// writer takes them in the file's order where its folders reach them
// (IScreenWriteAhead::Put) and hands each buffer on as it is, so that the
// file is byte for byte what the writer alone would write. A run no helper
// has begun when the writer reaches it is written by the writer itself, and
// so is a screen too large to be held whole (the writer hands its bytes over
// in parts as it goes). Helpers stay at most a few runs ahead of the writer:
// the runs made and not yet taken are all that is held beside the file's
// parts.
class CScreenWriteAhead final : public IScreenWriteAhead
{
public:
    // `folders`: the folder records the writer writes, in its order (a leaf
    // among them is left alone). `current`: the project the writing thread
    // works on (CurrentProject()), which the helpers work on too.
    // `fileBytes`: what the project's file took when it was last read (0:
    // not known), which tells about what a unit takes and so sizes the runs.
    CScreenWriteAhead(const std::vector<const CTreeNode*>& folders, CProject& current, size_t fileBytes);
    // Tells the helpers to stop and waits for them.
    ~CScreenWriteAhead() override;
    CScreenWriteAhead(const CScreenWriteAhead&) = delete;
    CScreenWriteAhead& operator=(const CScreenWriteAhead&) = delete;

    // About the bytes the screens take (what sizes the helpers' number).
    size_t Bytes() const { return m_bytes; }
    // Starts `helpers` helpers on the program's kept threads (as many as can
    // be had).
    void Start(int helpers);

    int Put(CByteWriter& w, const CTreeNode& leaf, std::string* error) override;

    // The helpers worth starting for `bytes` of screens on this machine:
    // none for a small project or a single processor.
    static int HelpersFor(size_t bytes);
    // Makes HelpersFor give `helpers` whatever the size (tests, benchmarks);
    // -1: back to what the machine and the size say.
    static void SetHelpers(int helpers);
    // Takes every unit for `bytes` in sizing the runs, whatever the file
    // says (tests: runs of one screen, screens too large to hold); 0: back
    // to what the file says.
    static void SetUnitBytes(size_t bytes);
    // The runs helpers made that writers took, in all (tests).
    static size_t TakenInAll();

private:
    enum EState : int { kFree, kBusy, kMade };

    struct SLeaf
    {
        const CTreeNode* node;
        size_t run;
        bool first; // the run's first leaf: the run is put there
    };
    struct SRun
    {
        size_t begin = 0; // its leaves
        size_t end = 0;
        size_t bytes = 0; // about what it takes
        bool own = false; // too large to hold: the writer writes it
        std::atomic<int> state{kFree};
        bool ok = true;
        std::vector<uint8_t> made;
        std::string error;
    };

    struct SPlan
    {
        size_t begin, end, bytes;
        bool own;
    };

    // The units of the leaves below `folder` (each leaf counts one more).
    static size_t Units(const CTreeNode& folder);
    void Collect(const CTreeNode& folder, size_t bytesPerUnit);
    void Run();
    // Makes a run a helper has taken; false when the helper could not (out
    // of memory): the run is then free again for the writer.
    bool Make(SRun& run) noexcept;
    // The writer writes a run itself.
    bool WriteOwn(CByteWriter& w, const SRun& run, std::string* error) const;

    CProject& m_current;
    std::vector<SLeaf> m_leaves;
    std::vector<SPlan> m_plans; // the runs while they are collected
    std::unique_ptr<SRun[]> m_runs;
    size_t m_runCount = 0;
    size_t m_bytes = 0;
    size_t m_next = 0;     // the leaf the writer reaches next
    bool m_off = false;    // the writer writes every leaf itself from here on
    size_t m_window = 0;   // how many runs helpers may be ahead of the writer
    std::atomic<size_t> m_claim{0};
    std::mutex m_mutex;
    std::condition_variable m_changed;
    size_t m_taken = 0;    // the runs before this one the writer has put
    bool m_stop = false;
    std::vector<CCrewJob> m_jobs;
};
