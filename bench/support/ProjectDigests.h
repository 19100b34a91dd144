#pragma once

// bench_project_scale --digests [after-draw|after-open]: SHA-256 of what the
// program makes of the generated project (of `screens` x `units`): its file,
// its download image, the image packed in both widths, and a 2000-unit
// screen drawn; two builds that print the same lines make the same bytes.
//   after-draw: a screen of texts drawn before;
//   after-open: another project opened, then this one opened from its file;
// the lines are the same in every order. Gives the process's exit status.

#include <string>

int PrintProjectDigests(const std::string& order, int screens, int units);
