#pragma once

#include "model/Pic.h"
#include "model/ProjectNodes.h"
#include "model/TreeNode.h"
#include "platform/HelperCrew.h"
#include "platform/UsableProcessors.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <mutex>
#include <vector>

// Frees the screens of a project that is no longer open off the user's
// path. A large project's screens hold hundreds of thousands of small blocks
// whose freeing one by one took a quarter of a second at 5000 screens, on
// the thread that had just opened the next project. The nodes are taken
// out of the project at once; their screens are freed on helper threads, as
// many as the processors the program may use allow (the screens read by one
// thread lie side by side, so each helper mostly frees into one heap), then
// the nodes in the order Close deletes them. Nothing may refer to the nodes
// handed over: the windows that show them are closed first.
// Only the project file's open and Close use it: it is defined here whole.
class CProjectDisposer
{
public:
    // Takes the nodes out of `nodes` (which is left empty) and frees them on
    // helper threads; returns at once. Frees them here when a screen among
    // them is still shown in an editor, or when no thread can be started.
    // Waits for the nodes handed over before, first.
    static void Dispose(SProjectNodes& nodes)
    {
        Wait();
        auto taken = std::make_unique<SProjectNodes>();
        for (auto member : kNodes)
            taken.get()->*member = std::move(nodes.*member);
        // A screen still shown would close its editor from the helper
        // thread: such nodes go here and now, as Close frees them.
        // (Asked of every screen only while some screen of the program is
        // shown: the walk alone took a noticeable moment with thousands.)
        const bool shown = CPic::COpenView::AnyShown()
                           && std::any_of(std::begin(kNodes), std::end(kNodes), [&taken](auto member) {
                                  const CTreeNode* node = (taken.get()->*member).get();
                                  return node && AnyShown(*node);
                              });
        if (shown) {
            taken.reset();
            return;
        }
        SState& state = State();
        const std::lock_guard lock(state.mutex);
        // The program's end waits for the thread (registered once, after the
        // first nodes were made, so that it runs before anything they use
        // ends).
        static const bool waitsAtExit = std::atexit(Wait) == 0;
        (void)waitsAtExit;
        auto freeing = std::make_shared<SFreeing>();
        freeing->nodes = std::move(taken);
        try {
            state.worker = CHelperCrew::Shared().Start([freeing] { FreeNodes(*freeing); });
        } catch (...) {
            // No thread to be had: freed here.
            FreeNodes(*freeing);
            return;
        }
        state.freeing = std::move(freeing);
        state.disposed.fetch_add(1, std::memory_order_relaxed);
    }

    // Returns once every node handed over is freed: a project is read into
    // the memory the one before it freed, and the program ends with nothing
    // half freed. The waiting thread frees screens too meanwhile, as one
    // more helper: the helper threads leave a processor to the user's work,
    // which while it waits here is this.
    static void Wait()
    {
        SState& state = State();
        const std::lock_guard lock(state.mutex);
        if (const std::shared_ptr<SFreeing> freeing = std::move(state.freeing)) {
            freeing->counted.wait(false, std::memory_order_acquire);
            FreeRuns(*freeing);
        }
        state.worker.Wait();
    }

    // The nodes handed over to a helper thread in all (tests).
    static size_t DisposedInAll() { return State().disposed.load(std::memory_order_relaxed); }

private:
    // At most this many threads free one project's screens; each frees at
    // least this many screens (below that, starting a thread costs more than
    // it saves).
    static constexpr size_t kMostHelpers = 8;
    static constexpr size_t kLeastScreensEach = 32;
    // Each thread's share of the screens is freed in this many runs, which
    // any thread may take: a thread that ends its own share early, or one
    // that comes to wait, takes the runs left.
    static constexpr size_t kRunsPerShare = 4;

    // A project's nodes being freed, and its screens in runs that the threads
    // freeing them take one after the other.
    struct SFreeing
    {
        std::unique_ptr<SProjectNodes> nodes;
        std::vector<CTreeNode*> screens;
        size_t shares = 1;
        size_t runs = 0;
        // The screens are counted and shared out (set once, by the thread
        // that frees the nodes).
        std::atomic<bool> counted{false};
        std::atomic<size_t> next{0};
        std::atomic<size_t> done{0};
    };

    // The nodes, as members, in the project file's order.
    static constexpr std::unique_ptr<CTreeNode> SProjectNodes::*kNodes[] = {
        &SProjectNodes::ScreenFolder,      &SProjectNodes::WindowFolder,      &SProjectNodes::SystemScreenFolder,
        &SProjectNodes::SystemWindowFolder, &SProjectNodes::AlarmWindowFolder, &SProjectNodes::AlarmNode,
        &SProjectNodes::PrintWindowFolder, &SProjectNodes::PrintNode,         &SProjectNodes::PickSaveNode,
        &SProjectNodes::CommonLayerNode};

    // The work freeing the nodes handed over last, on a thread of the
    // program's CHelperCrew. Left to the system when the program ends (the
    // exit waits for the work first).
    struct SState
    {
        std::mutex mutex;
        CCrewJob worker;
        // What the worker frees, for a thread that waits for it to help.
        std::shared_ptr<SFreeing> freeing;
        std::atomic<size_t> disposed{0};
    };
    static SState& State()
    {
        static auto* state = new SState;
        return *state;
    }

    // The nodes of the subtree that hold a screen, in tree order (the order
    // of the file, in which the open's readers took their parts).
    static void CollectScreenNodes(CTreeNode& node, std::vector<CTreeNode*>& found)
    {
        if (node.m_pic)
            found.push_back(&node);
        for (const auto& child : node.m_children)
            if (child)
                CollectScreenNodes(*child, found);
    }

    static bool AnyShown(const CTreeNode& node)
    {
        if (node.m_pic && node.m_pic->m_openView)
            return true;
        return std::any_of(node.m_children.begin(), node.m_children.end(),
                           [](const auto& child) { return child && AnyShown(*child); });
    }

    // Frees the runs of screens no thread has taken yet.
    static void FreeRuns(SFreeing& freeing)
    {
        const size_t count = freeing.screens.size(), shares = freeing.shares;
        for (size_t run; (run = freeing.next.fetch_add(1, std::memory_order_relaxed)) < freeing.runs;) {
            // The runs taken at the same time lie in different shares: the
            // screens read by one thread lie side by side in one heap, and
            // two threads freeing into the same heap wait for each other.
            const size_t share = run % shares, part = run / shares;
            const size_t shareFrom = count * share / shares, shareTo = count * (share + 1) / shares;
            const size_t length = shareTo - shareFrom;
            const size_t from = shareFrom + length * part / kRunsPerShare;
            const size_t to = shareFrom + length * (part + 1) / kRunsPerShare;
            for (size_t i = from; i < to; ++i)
                freeing.screens[i]->m_pic.reset();
            if (freeing.done.fetch_add(1, std::memory_order_acq_rel) + 1 == freeing.runs)
                freeing.done.notify_all();
        }
    }

    // Frees the nodes: the screens of the screen and window folders first,
    // in runs of neighbours on as many threads as pay, then the nodes in the
    // order Close deletes them (the PickSave screen after every screen whose
    // units own its companions).
    static void FreeNodes(SFreeing& freeing)
    {
        {
            // Whatever happens here, a thread that waits to help is let go.
            struct SCounted
            {
                SFreeing& freeing;
                ~SCounted()
                {
                    freeing.counted.store(true, std::memory_order_release);
                    freeing.counted.notify_all();
                }
            } counted{freeing};
            for (CTreeNode* folder : {freeing.nodes->ScreenFolder.get(), freeing.nodes->WindowFolder.get()})
                if (folder)
                    CollectScreenNodes(*folder, freeing.screens);
            // As many shares as an open's readers (the program's kept
            // threads, each with a heap of its own): fewer would leave memory
            // to free unshared, more would start a thread (and a heap) that
            // the next open does not use.
            freeing.shares = std::max<size_t>(1, std::min({size_t(UsableProcessors()), kMostHelpers,
                                                           freeing.screens.size() / kLeastScreensEach}));
            freeing.runs = freeing.shares * kRunsPerShare;
        }
        // One thread fewer than the processors: the user's work keeps one.
        const size_t threads =
            std::max<size_t>(1, std::min(freeing.shares, size_t(std::max(1, UsableProcessors() - 1))));
        std::vector<CCrewJob> helpers;
        helpers.reserve(threads - 1);
        for (size_t helper = 1; helper < threads; ++helper) {
            try {
                helpers.push_back(CHelperCrew::Shared().Start([&freeing] { FreeRuns(freeing); }));
            } catch (...) {
                // No thread to be had: the others take its runs.
                break;
            }
        }
        FreeRuns(freeing);
        for (CCrewJob& helper : helpers)
            helper.Wait();
        // A run a waiting thread took may still be freed.
        for (size_t done; (done = freeing.done.load(std::memory_order_acquire)) < freeing.runs;)
            freeing.done.wait(done, std::memory_order_acquire);
        freeing.nodes.reset();
    }
};
