#pragma once

#include "model/TreeNode.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class CProject;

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
    // Makes HelpersFor give `helpers` whatever the size (tests); -1: back to
    // what the machine and the size say.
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
        std::thread thread;
        bool joined = false;
    };
    static constexpr size_t kUnknown = ~size_t(0);
    static constexpr size_t kNone = ~size_t(0) - 1;

    void Work(SHelper& helper, size_t index);
    // Where helper `index`'s reading should end: the first record of the
    // next helper that found one (kUnknown: the end of the file).
    size_t MeetingPoint(size_t index);
    void Publish(SHelper& helper, size_t first);
    bool LooksLikeLeaf(size_t at) const;

    const uint8_t* m_data;
    size_t m_size;
    uint16_t m_version;
    CProject& m_project;
    std::vector<std::unique_ptr<SHelper>> m_helpers;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::condition_variable m_published;
};
