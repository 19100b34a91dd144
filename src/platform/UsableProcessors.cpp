/*
 * Counts the processors in the calling thread's affinity mask, or answers 1 when the query fails.
 */
#include "platform/UsableProcessors.h"

#include <algorithm>

#include <sched.h>

int UsableProcessors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return 1;
    return std::max(1, CPU_COUNT(&set));
}
