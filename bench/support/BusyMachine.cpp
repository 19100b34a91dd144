#include "BusyMachine.h"

#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace benchbusy {

namespace {

std::vector<pid_t> g_loads;

void StopLoads()
{
    for (pid_t pid : g_loads)
        kill(pid, SIGKILL);
    g_loads.clear();
}

// A load process: on one processor, a sweep of 4 MB (which goes past the
// caches, as a compiler's work does) and some arithmetic, for ever. It ends
// with the benchmark, also when that is killed.
[[noreturn]] void Load(int cpu, pid_t parent)
{
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent)
        _exit(0);
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    sched_setaffinity(0, sizeof one, &one);
    std::vector<unsigned char> memory(4u << 20);
    volatile unsigned sum = 0;
    for (unsigned round = 0;; ++round) {
        std::memset(memory.data(), int(round), memory.size());
        for (unsigned i = 0; i < memory.size(); i += 64)
            sum = sum + memory[i] * (i | 1);
    }
}

} // namespace

std::string StartWhenAsked()
{
    const char* asked = std::getenv("KORVINEL_BENCH_BUSY");
    if (!asked || std::strcmp(asked, "1") != 0)
        return {};
    cpu_set_t all;
    if (sched_getaffinity(0, sizeof all, &all) != 0)
        return {};
    std::vector<int> cpus;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &all))
            cpus.push_back(cpu);
    if (cpus.size() < 3)
        return {};
    // The last two for the benchmark, as a user's program shares the
    // machine; the others loaded.
    cpu_set_t two;
    CPU_ZERO(&two);
    CPU_SET(cpus[cpus.size() - 2], &two);
    CPU_SET(cpus[cpus.size() - 1], &two);
    const pid_t self = getpid();
    for (size_t i = 0; i + 2 < cpus.size(); ++i) {
        const pid_t pid = fork();
        if (pid == 0)
            Load(cpus[i], self);
        if (pid > 0)
            g_loads.push_back(pid);
    }
    std::atexit(StopLoads);
    if (sched_setaffinity(0, sizeof two, &two) != 0)
        return {};
    return "2 processors (" + std::to_string(cpus[cpus.size() - 2]) + ", " + std::to_string(cpus.back()) + "), "
           + std::to_string(g_loads.size()) + " others loaded";
}

} // namespace benchbusy
