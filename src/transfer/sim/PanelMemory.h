#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "transfer/sim/PanelSimulator.h"

// What a normal panel keeps of a download for a later upload: the project
// source block of the image it received (the zipped project and the upload
// password), answered on the upload's source requests; and the files a
// Windows CE panel received. A folder can hold them between runs of the
// simulated panel, as the panel's flash holds them between power cycles.
class CPanelMemory
{
public:
    // The panel erases its image area: no project, no source.
    static void Erase(CPanelSimulator::Content& content);

    // Takes the project image as it came on the wire (run-length packed on a
    // serial link; `imageLength` is the unpacked length the download
    // announced). A well-formed image sets what the upload is answered with:
    // a project is held, and its source block when it carries one. False
    // with the reason (and the memory erased) for bytes that are no image.
    static bool TakeImage(const std::vector<uint8_t>& transfer, uint32_t imageLength,
                          CPanelSimulator::Content& content, std::string* error = nullptr);

    // The file in `dir` that holds the memory between runs.
    static std::string FilePath(const std::string& dir);
    // Writes the memory into `dir` (created when missing).
    static bool Save(const std::string& dir, const CPanelSimulator::Content& content, std::string* error = nullptr);
    // Reads what an earlier run kept; a folder without the file leaves the
    // content as it is and succeeds. A damaged file is refused with the reason.
    static bool Load(const std::string& dir, CPanelSimulator::Content& content, std::string* error = nullptr);

    // A Windows CE panel's file system: each file it received, below the
    // folder CeFiles of `dir` under its name on the panel ("Device\Xyz.dll"
    // as Device/Xyz.dll), with the bytes that came over the link.
    static std::string CeFilesDir(const std::string& dir);
    // Writes a received file there in place of the one the panel had. A name
    // that would reach outside the folder is refused with the reason.
    static bool SaveCeFile(const std::string& dir, const std::string& nameOnPanel, const std::vector<uint8_t>& bytes,
                           std::string* error = nullptr);
};
