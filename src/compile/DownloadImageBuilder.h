#pragma once

#include "compile/DownloadProject.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CProject;

// The one entry point of the transfers into the compile: compiles a project
// (its nodes, devices, settings and display settings, with the interface
// language of DisplayApp) into the download image and builds the project's
// system block beside it. It runs on the caller's thread, with the project
// as that thread's current project meanwhile, and reads the project without
// locks: a compile on the download worker gets a snapshot of its own
// (CProjectDownload), the PC run-time build runs on the user interface's
// thread. The compile state is its own; nothing program-wide changes except
// the data-logging save objects linked to trend and event units. The
// project's devices load and release their libraries.
//
// On failure `ok` is false and `error` says why in words for the user; the
// image is empty. It never throws.
class CDownloadImageBuilder
{
public:
    static SDownloadImageResult BuildDownloadImage(CProject& project, const SDownloadImageRequest& request);
    // The same for a copy of a project that belongs to the caller alone and
    // is compiled once (a download's snapshot): unless the request packs the
    // project source, which is written from the project after the compile,
    // the compile takes the copy's units instead of copying them and leaves
    // its screens and windows empty. `unitsTaken` tells whether a compile
    // began that took them.
    static SDownloadImageResult BuildDownloadImageOfCopy(CProject& copy, const SDownloadImageRequest& request,
                                                         bool* unitsTaken = nullptr);

    // The project source block of a project: the project file, zipped,
    // behind the upload password when it is set. False with the reason when
    // the project cannot be written or zipped.
    static bool PackProjectSource(const CProject& project, std::vector<uint8_t>& block, std::string* error = nullptr);

    // Whether a compile that only checks the C code (no objects) checks it
    // beside the compile and numbers the actions at its end (true, the
    // default) or checks each code where its first action is written; the
    // results are the same (tests compare them).
    static void SetCheckCodeAhead(bool ahead);

private:
    static SDownloadImageResult Build(CProject& project, const SDownloadImageRequest& request, bool takeUnits,
                                      bool* unitsTaken);
};
