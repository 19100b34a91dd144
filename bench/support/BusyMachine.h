#pragma once

// A user's machine is seldom idle. With KORVINEL_BENCH_BUSY=1 in its
// environment, bench_project_scale keeps itself, and every process it
// starts, to two of its processors, and loads each of the others with a
// process of its own that computes and sweeps memory until the benchmark
// ends: the figures then come from a program with two processors beside a
// busy machine.

#include <string>

namespace benchbusy {

// Starts the setting when the environment asks for it, before any thread is
// started; gives a line that says what was set, empty when nothing was.
std::string StartWhenAsked();

} // namespace benchbusy
