#include "platform/MappedFile.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <csignal>
#include <mutex>
#include <new>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uintptr_t kPage = 4096;
// The largest block of the system's file cache that a read of one of its
// pages maps whole (a huge page).
constexpr uintptr_t kMostCachedBlock = uintptr_t(2) << 20;

// The files mapped now. The bus-error handler reads them, so they are kept
// in a fixed table of atomics, which it can read without a lock.
struct SSlot
{
    std::atomic<uintptr_t> start{0};
    std::atomic<uintptr_t> end{0};
    // A read met a page past the file's end.
    std::atomic<bool> changed{false};
    // Per page of the file, how many of its bytes from its start the readers
    // have passed (Release): kPage once it has been given back. Set before
    // `start` is published, gone after the mapping.
    std::atomic<uint16_t>* passed = nullptr;
};
constexpr int kSlots = 16;
std::array<SSlot, kSlots> g_slots;
std::mutex g_slotsMutex;
std::atomic<size_t> g_released{0};

struct sigaction g_previous {};
std::once_flag g_handlerOnce;

// A read of a mapped page that lies past the file's end (the file was
// shortened by another program while it was mapped) raises a bus error.
// For a page of a file mapped here, the page is replaced by a page of
// zeros, the file is marked changed, and the read goes on; any other bus
// error is the previous handler's.
void OnBusError(int signal, siginfo_t* info, void* context)
{
    const uintptr_t at = uintptr_t(info->si_addr);
    for (SSlot& slot : g_slots) {
        const uintptr_t start = slot.start.load(std::memory_order_acquire);
        if (start == 0 || at < start || at >= slot.end.load(std::memory_order_acquire))
            continue;
        void* page = reinterpret_cast<void*>(at & ~(kPage - 1));
        if (::mmap(page, kPage, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED) {
            slot.changed.store(true, std::memory_order_release);
            return;
        }
        break;
    }
    if (g_previous.sa_flags & SA_SIGINFO) {
        if (g_previous.sa_sigaction) {
            g_previous.sa_sigaction(signal, info, context);
            return;
        }
    } else if (g_previous.sa_handler != SIG_DFL && g_previous.sa_handler != SIG_IGN && g_previous.sa_handler) {
        g_previous.sa_handler(signal);
        return;
    }
    // The default: the same read faults again and ends the program.
    ::sigaction(SIGBUS, &g_previous, nullptr);
}

void InstallHandler()
{
    std::call_once(g_handlerOnce, [] {
        struct sigaction action {};
        action.sa_sigaction = OnBusError;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGBUS, &action, &g_previous);
    });
}

} // namespace

CMappedFile::~CMappedFile() { Unmap(); }

bool CMappedFile::Map(const std::string& path, size_t maxSize)
{
    Unmap();
    // Only a regular file, looked at before it is opened (opening some
    // devices already does something) and again through the descriptor.
    struct stat before {};
    if (::stat(path.c_str(), &before) != 0 || !S_ISREG(before.st_mode))
        return false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_size <= 0
        || uint64_t(opened.st_size) > uint64_t(maxSize)) {
        ::close(fd);
        return false;
    }
    const size_t size = size_t(opened.st_size);
    InstallHandler();
    int slot = -1;
    {
        const std::lock_guard lock(g_slotsMutex);
        for (int i = 0; i < kSlots && slot < 0; ++i)
            if (g_slots[size_t(i)].start.load() == 0)
                slot = i;
        if (slot < 0) {
            ::close(fd);
            return false;
        }
        // Taken before the mapping exists, so that no other file takes it.
        g_slots[size_t(slot)].start.store(1);
    }
    void* data = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    SSlot& s = g_slots[size_t(slot)];
    if (data != MAP_FAILED) {
        m_passed.reset(new (std::nothrow) std::atomic<uint16_t>[(size + kPage - 1) / kPage]());
        if (!m_passed)
            ::munmap(data, size);
    }
    if (data == MAP_FAILED || !m_passed) {
        ::close(fd);
        s.start.store(0);
        return false;
    }
    m_fd = fd;
    m_mappedSize = int64_t(opened.st_size);
    m_mappedTimeSec = int64_t(opened.st_mtim.tv_sec);
    m_mappedTimeNsec = int64_t(opened.st_mtim.tv_nsec);
    s.passed = m_passed.get();
    s.changed.store(false);
    s.end.store(uintptr_t(data) + size, std::memory_order_release);
    s.start.store(uintptr_t(data), std::memory_order_release);
    m_data = static_cast<uint8_t*>(data);
    m_size = size;
    m_slot = slot;
    return true;
}

bool CMappedFile::Changed() const
{
    return m_slot >= 0 && g_slots[size_t(m_slot)].changed.load(std::memory_order_acquire);
}

bool CMappedFile::Written() const
{
    if (m_slot < 0)
        return false;
    struct stat now {};
    if (::fstat(m_fd, &now) != 0)
        return true;
    return int64_t(now.st_size) != m_mappedSize || int64_t(now.st_mtim.tv_sec) != m_mappedTimeSec
           || int64_t(now.st_mtim.tv_nsec) != m_mappedTimeNsec;
}

void CMappedFile::Unmap()
{
    if (!m_data)
        return;
    SSlot& s = g_slots[size_t(m_slot)];
    s.end.store(0, std::memory_order_release);
    ::munmap(m_data, m_size);
    {
        const std::lock_guard lock(g_slotsMutex);
        s.changed.store(false);
        s.passed = nullptr;
        s.start.store(0, std::memory_order_release);
    }
    m_passed.reset();
    ::close(m_fd);
    m_fd = -1;
    m_data = nullptr;
    m_size = 0;
    m_slot = -1;
}

bool CMappedFile::IsMapped(const uint8_t* data, size_t size)
{
    const uintptr_t from = uintptr_t(data), to = from + size;
    for (const SSlot& slot : g_slots) {
        const uintptr_t start = slot.start.load(std::memory_order_acquire);
        if (start > 1 && from >= start && to <= slot.end.load(std::memory_order_acquire))
            return true;
    }
    return false;
}

void CMappedFile::Release(const uint8_t* from, const uint8_t* to)
{
    const uintptr_t begin = uintptr_t(from), finish = uintptr_t(to);
    const SSlot* slot = nullptr;
    for (const SSlot& each : g_slots) {
        const uintptr_t start = each.start.load(std::memory_order_acquire);
        if (start > 1 && begin >= start && finish <= each.end.load(std::memory_order_acquire))
            slot = &each;
    }
    if (!slot || finish <= begin)
        return;
    const uintptr_t base = slot->start.load(std::memory_order_relaxed);
    const uintptr_t size = slot->end.load(std::memory_order_relaxed) - base;
    std::atomic<uint16_t>* const passed = slot->passed;
    auto ledger = [&](uintptr_t page) -> std::atomic<uint16_t>& { return passed[(page - base) / kPage]; };

    // Whole pages, and the page `from` falls in as well when its bytes
    // before `from` were passed already (by the same reader's last step,
    // which kept the page it stood in).
    uintptr_t start = (begin + kPage - 1) & ~(kPage - 1);
    if (start != begin && ledger(start - kPage).load(std::memory_order_relaxed) >= begin - (start - kPage))
        start -= kPage;
    uintptr_t end = finish & ~(kPage - 1);
    if (end < start)
        return;
    // The page `to` falls in is passed up to `to`, for the next step.
    if (end < finish) {
        std::atomic<uint16_t>& page = ledger(end);
        uint16_t now = page.load(std::memory_order_relaxed);
        while (now < finish - end && !page.compare_exchange_weak(now, uint16_t(finish - end)))
            ;
    }
    // A reader whose last record runs into the next reader's part reads
    // pages that one gave back already, and the system maps each of them
    // again together with the whole block of its file cache that holds it
    // (up to a huge page), on both sides: what of that was given back
    // before goes again with these pages.
    const uintptr_t lowest = start - std::min(start - base, kMostCachedBlock);
    while (start > lowest && ledger(start - kPage).load(std::memory_order_relaxed) == kPage)
        start -= kPage;
    const uintptr_t highest = std::min(base + size / kPage * kPage, end + kMostCachedBlock);
    while (end < highest && ledger(end).load(std::memory_order_relaxed) == kPage)
        end += kPage;
    if (end <= start || ::madvise(reinterpret_cast<void*>(start), end - start, MADV_DONTNEED) != 0)
        return;
    // Each page counted once, however often it went.
    size_t fresh = 0;
    for (uintptr_t page = start; page < end; page += kPage)
        if (ledger(page).exchange(uint16_t(kPage), std::memory_order_relaxed) != kPage)
            fresh += kPage;
    g_released.fetch_add(fresh, std::memory_order_relaxed);
}

size_t CMappedFile::ReleasedInAll() { return g_released.load(std::memory_order_relaxed); }
