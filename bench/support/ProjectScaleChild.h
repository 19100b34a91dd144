#pragma once

// The side of bench_project_scale that runs in the new processes it starts.

#include "compile/DownloadImageBuilder.h"

#include <string>

namespace scalechild {

// The compile of every case: as a panel download compiles.
SDownloadImageRequest CompileRequest();

// A download as the dialog makes it: the snapshot of the open project taken
// on the user-interface thread, its compile on a worker thread. False when
// either failed.
bool DownloadCompile();

// A window like the program's first one: 3 menus of 24 items, 9 toolbars of
// 114 icon buttons in all, 2 combo boxes, a tree in a dock, 8 status panes,
// a splash shown first; shown and painted, then closed.
void ShowFurnishedWindow();

// The child modes of the First* and resident-memory cases, the project file
// at `path`; prints "key value" lines and gives 0 when the work succeeded.
//   --child-first-open, --child-first-compile, --child-first-download: the
//     work as the process's first, then warm ("ms", "warm_ms", "x_warm").
//   --child-resident: VmRSS and VmHWM after an open (or none without path).
//   --child-download-resident: after an open, a download and what the
//     dialog gives back at its end; the peak is the download's alone.
int RunChild(const std::string& mode, const char* path);

} // namespace scalechild
