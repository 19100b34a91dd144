#pragma once

#include "platform/FileWriter.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

// The download file written instead of a link: the panel model code, then
// every request frame as a u32 length and the frame exactly as it would go on
// the wire, so that a panel can be loaded from it later.
class CDownloadFile
{
public:
    // Why a project for a Windows CE panel writes no download file: the
    // file holds the request frames of the other panels, and those panels
    // take their project as a run-data file through a protocol of their own.
    static constexpr const char* kNotForCePanels =
        "A download file cannot load a Windows CE panel: it holds the frames of the other panels, "
        "while a Windows CE panel takes its project as a run-data file over its own link. "
        "Download to the panel instead.";

    CDownloadFile() = default;
    ~CDownloadFile();
    CDownloadFile(const CDownloadFile&) = delete;
    CDownloadFile& operator=(const CDownloadFile&) = delete;

    // Starts the file anew and writes the model code byte. Nothing replaces
    // a file already at `path` before Close succeeds.
    bool Create(const std::string& path, uint8_t panelModelCode);
    bool IsOpen() const { return m_file && m_file->IsOpen(); }
    // Appends one frame record; false when the file could not take it.
    bool Append(std::span<const uint8_t> frame);
    // Puts the whole file in place; false (with the reason in Error) when
    // it did not reach the disk whole, and the old file is then as it was.
    // A file that was never opened closes without error.
    bool Close();
    // Drops the file being made (or removes the one this object put in
    // place): a download that failed leaves no half-written file behind.
    void Discard();
    // The file was made, closed without error and not discarded.
    bool Written() const { return m_written; }
    const std::string& Error() const { return m_error; }
    // The path given to Create.
    const std::string& Path() const { return m_path; }

private:
    std::unique_ptr<CFileWriter> m_file;
    std::string m_path;
    std::string m_error;
    bool m_made = false;
    bool m_written = false;
};
