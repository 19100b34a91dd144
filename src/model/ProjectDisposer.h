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
        SProjectNodes* handed = taken.get();
        try {
            state.worker = CHelperCrew::Shared().Start([handed] { FreeNodes(std::unique_ptr<SProjectNodes>(handed)); });
        } catch (...) {
            // No thread to be had: freed here.
            FreeNodes(std::move(taken));
            return;
        }
        (void)taken.release();
        state.disposed.fetch_add(1, std::memory_order_relaxed);
    }

    // Returns once every node handed over is freed: a project is read into
    // the memory the one before it freed, and the program ends with nothing
    // half freed.
    static void Wait()
    {
        SState& state = State();
        const std::lock_guard lock(state.mutex);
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

    // Frees the nodes: the screens of the screen and window folders first,
    // in runs of neighbours on as many threads as pay, then the nodes in the
    // order Close deletes them (the PickSave screen after every screen whose
    // units own its companions).
    static void FreeNodes(std::unique_ptr<SProjectNodes> nodes)
    {
        std::vector<CTreeNode*> screens;
        for (CTreeNode* folder : {nodes->ScreenFolder.get(), nodes->WindowFolder.get()})
            if (folder)
                CollectScreenNodes(*folder, screens);
        // One thread fewer than the processors, as many as an open's helper
        // threads: the threads are the program's kept ones, which an open's
        // helpers ran on, each with a heap of its own; fewer would leave
        // memory to free unshared, more would start a thread (and a heap)
        // that the next open does not use.
        const size_t runs = std::max<size_t>(
            1, std::min({size_t(UsableProcessors()) - 1, kMostHelpers, screens.size() / kLeastScreensEach}));
        auto freeRun = [&screens, runs](size_t run) {
            const size_t from = screens.size() * run / runs, to = screens.size() * (run + 1) / runs;
            for (size_t i = from; i < to; ++i)
                screens[i]->m_pic.reset();
        };
        std::vector<CCrewJob> helpers;
        helpers.reserve(runs - 1);
        for (size_t run = 1; run < runs; ++run) {
            try {
                helpers.push_back(CHelperCrew::Shared().Start([&freeRun, run] { freeRun(run); }));
            } catch (...) {
                // No thread to be had: this one frees that run too.
                freeRun(run);
            }
        }
        freeRun(0);
        for (CCrewJob& helper : helpers)
            helper.Wait();
        nodes.reset();
    }
};
