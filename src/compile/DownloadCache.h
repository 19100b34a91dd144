#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "compile/PanelMemoryLayout.h"

// The two compile caches of the panel download, kept in the user's data
// folder: "~~tProject~~.dat" holds the transfer copy of the last compiled
// image (u32 image length, u32 transfer length, u32 data-area value, the
// transfer bytes, then what they were built for), "~~tMacro~~.dat" the
// macro image of that download. The download-again command sends them
// without compiling to a panel that reports the memory they were built for.
class CDownloadCache
{
public:
    // What a compile was made for: the image's addresses and size follow the
    // panel's memory layout, its transfer copy the link's packing, and the
    // macro image the panel's macro memory.
    struct SBuiltFor
    {
        PanelMemoryLayout layout;
        // 0: the transfer bytes are the image as compiled (USB, download
        // file); 8 or 16: packed in units of that many bits (serial links).
        uint8_t packing = 0;
        // The macro memory the macro cache's image was built for; none when
        // the download built no macros.
        std::optional<PanelMacroLayout> macroLayout;
        // What the compile was made from besides the screens and macros,
        // and what the panel was sent beside the image, which a download
        // again sends from the open project: a SHA-256 digest of the panel
        // model's name, the project's devices, ports and settings as its
        // file keeps them, the system block and the register words.
        std::array<uint8_t, 32> sentWith{};
        // The project the compile was made from, as a hash of its file
        // image (IDownloadProject::ProjectDigest); none when the download
        // did not know it. A download again sends the kept compile whatever
        // it is, and tells the user when it is not the open project's.
        std::optional<uint64_t> madeFrom;
        bool operator==(const SBuiltFor&) const = default;
    };

    struct ProjectRecord
    {
        uint32_t imageLength = 0;
        uint32_t dataAreaValue = 0;
        std::vector<uint8_t> transfer; // its size is the transfer length
        // After the transfer bytes; none in a cache written before this was
        // recorded, whose compile is therefore never sent again.
        std::optional<SBuiltFor> builtFor;
    };
    // The record of what a compile was made for, after the transfer bytes:
    // "KVBF", u16 version, the layout (u32 base, u8 flags, u32 image area,
    // u32 data area, u32 flash block), u8 packing, u8 1 when macros were
    // built, the macro layout (5 x u32, zeros without macros), the 32 bytes
    // of `sentWith` (since version 2). Version 3 has the layout of version 2;
    // its digest covers the project's devices, ports and settings too.
    // Version 4 adds u8 1 when `madeFrom` is known and its u64 (0 when not);
    // a version-3 record reads as one whose `madeFrom` is not known. A record
    // of another version reads as none.
    static constexpr char kBuiltForTag[4] = {'K', 'V', 'B', 'F'};
    static constexpr uint16_t kBuiltForVersion = 4;
    static constexpr uint16_t kBuiltForWithoutMadeFrom = 3;
    static constexpr size_t kBuiltForSizeWithoutMadeFrom = 4 + 2 + 17 + 1 + 1 + 20 + 32;
    static constexpr size_t kBuiltForSize = kBuiltForSizeWithoutMadeFrom + 1 + 8;

    static constexpr const char* ProjectFileName = "~~tProject~~.dat";
    static constexpr const char* MacroFileName = "~~tMacro~~.dat";

    // Opens the caches in `folder`. With `reuse` the files are kept when the
    // project cache exists; otherwise (and when it does not) both are
    // created empty. Returns whether the caches are reused.
    bool Open(const std::string& folder, bool reuse);
    bool IsOpen() const { return !m_folder.empty(); }
    // Empties both caches (a download again that compiles anew).
    void Clear();
    // Whether the project cache holds anything (a download kept its compile).
    bool HasProject() const;

    bool AppendProject(const ProjectRecord& record, std::string* error = nullptr);
    // The first record; false with a reason when the file is missing,
    // shorter than its header or than the transfer length it states. A
    // record of what it was built for that is not whole, or of another
    // version, leaves `builtFor` empty.
    bool ReadProject(ProjectRecord& record, std::string* error = nullptr) const;
    // Whether the kept image carries the project source (bit 0 of its
    // source flags): a compile made anew in its place takes the source too.
    // None when the transfer bytes give no whole image.
    static std::optional<bool> KeptSource(const ProjectRecord& record);
    bool AppendMacro(std::span<const uint8_t> image, std::string* error = nullptr);
    // The whole macro cache (empty when the last download had no macros).
    bool ReadMacro(std::vector<uint8_t>& image, std::string* error = nullptr) const;

    std::string ProjectPath() const;
    std::string MacroPath() const;

private:
    std::string m_folder;
};
