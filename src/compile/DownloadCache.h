#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The two compile caches of the panel download, kept in the user's data
// folder: "~~tProject~~.dat" holds the transfer copy of the last compiled
// image (u32 image length, u32 transfer length, u32 data-area value, the
// transfer bytes), "~~tMacro~~.dat" the macro image of that download. The
// download-again command sends them without compiling.
class CDownloadCache
{
public:
    struct ProjectRecord
    {
        uint32_t imageLength = 0;
        uint32_t dataAreaValue = 0;
        std::vector<uint8_t> transfer; // its size is the transfer length
    };

    static constexpr const char* ProjectFileName = "~~tProject~~.dat";
    static constexpr const char* MacroFileName = "~~tMacro~~.dat";

    // Opens the caches in `folder`. With `reuse` the files are kept when the
    // project cache exists; otherwise (and when it does not) both are
    // created empty. Returns whether the caches are reused.
    bool Open(const std::string& folder, bool reuse);
    bool IsOpen() const { return !m_folder.empty(); }

    bool AppendProject(const ProjectRecord& record, std::string* error = nullptr);
    // The first record; false with a reason when the file is missing,
    // shorter than its header or than the transfer length it states.
    bool ReadProject(ProjectRecord& record, std::string* error = nullptr) const;
    bool AppendMacro(std::span<const uint8_t> image, std::string* error = nullptr);
    // The whole macro cache (empty when the last download had no macros).
    bool ReadMacro(std::vector<uint8_t>& image, std::string* error = nullptr) const;

    std::string ProjectPath() const;
    std::string MacroPath() const;

private:
    std::string m_folder;
};
