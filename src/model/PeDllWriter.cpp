/*
 * Builds a complete 32-bit PE library in memory from sections that already have their addresses.
 * The layout is checked first, and the later steps rely on what that check has established. The
 * export and relocation sections are then placed behind the given ones, the size totals are
 * summed, and headers, section table and section bytes are written in file order. The checksum
 * comes last because it covers the finished bytes and their length.
 */
#include "model/PeDllWriter.h"

#include "platform/ByteWriter.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

namespace {

constexpr uint32_t kPeHeaderOffset = 0x40;
constexpr uint32_t kOptionalHeaderSize = 224;
constexpr uint32_t kSectionHeaderSize = 40;
// Where the optional header's checksum lies in the file.
constexpr uint32_t kChecksumOffset = kPeHeaderOffset + 4 + 20 + 64;
// The type goes into the top four bits of a relocation entry, the offset within the page into the
// lower twelve.
constexpr uint16_t kRelocationHighLow = 3;

// Rounds up to a multiple, so 0x201 becomes 0x400 for an alignment of 0x200, while 0x200 and 0
// stay as they are. The sum is formed in 64 bits so that it cannot wrap before the division.
uint32_t AlignUp(uint64_t value, uint32_t alignment)
{
    return static_cast<uint32_t>((value + alignment - 1) / alignment * alignment);
}

// Returns false in every case, so a check can report and leave in one statement; a null `error`
// just drops the text.
bool FailPeDll(std::string* error, const std::string& why)
{
    if (error)
        *error = why;
    return false;
}

// The export directory, its address table, name pointers, ordinals and
// names, laid out for the address `rva`; names in ascending byte order, as
// the loader's binary search expects.
std::vector<uint8_t> ExportTable(const CPeDllWriter::SLayout& layout, uint32_t rva)
{
    // Sorted as a copy because the layout is const. Addresses, names and ordinals all follow this
    // one order, which is why entry i of each table belongs to the same export.
    std::vector<CPeDllWriter::SExport> exports = layout.exports;
    std::sort(exports.begin(), exports.end(),
              [](const CPeDllWriter::SExport& a, const CPeDllWriter::SExport& b) { return a.name < b.name; });
    const uint32_t count = static_cast<uint32_t>(exports.size());
    // The directory itself takes 40 bytes. With two exports at 0x5000 the addresses start at
    // 0x5028, the name pointers at 0x5030, the ordinals at 0x5038 and the strings at 0x503C.
    const uint32_t addresses = rva + 40;
    const uint32_t namePointers = addresses + 4 * count;
    const uint32_t ordinals = namePointers + 4 * count;
    const uint32_t strings = ordinals + 2 * count;

    CByteWriter w;
    w.U32(0); // characteristics
    w.U32(0); // time stamp
    w.U16(0); // version
    w.U16(0);
    w.U32(strings); // the library's name
    w.U32(1);       // ordinal base
    w.U32(count);   // functions
    w.U32(count);   // names
    w.U32(addresses);
    w.U32(namePointers);
    w.U32(ordinals);
    for (const CPeDllWriter::SExport& e : exports)
        w.U32(e.rva);
    // The library's name and its zero come first among the strings, so the export names start
    // behind them. The steps here must match the string bytes written below.
    uint32_t name = strings + static_cast<uint32_t>(layout.dllName.size()) + 1;
    for (const CPeDllWriter::SExport& e : exports) {
        w.U32(name);
        name += static_cast<uint32_t>(e.name.size()) + 1;
    }
    // These are indexes into the address table counted from 0; the ordinal base of 1 is not
    // included in them.
    for (uint32_t i = 0; i < count; ++i)
        w.U16(static_cast<uint16_t>(i));
    w.Bytes(layout.dllName);
    w.U8(0);
    for (const CPeDllWriter::SExport& e : exports) {
        w.Bytes(e.name);
        w.U8(0);
    }
    return w.Take();
}

// Base relocation blocks, one per 4 KiB page, each entry a HIGHLOW fix-up;
// a block with an odd number of entries ends with an empty (ABSOLUTE) one.
std::vector<uint8_t> RelocationTable(const std::vector<uint32_t>& places)
{
    // The map puts the pages in ascending order, and the set drops a place given twice, which the
    // loader would otherwise adjust twice. Place 0x1234 goes to page 0x1000 as offset 0x234 and is
    // written as 0x3234.
    std::map<uint32_t, std::set<uint16_t>> pages;
    for (uint32_t place : places)
        pages[place & ~0xFFFu].insert(static_cast<uint16_t>(place & 0xFFF));
    CByteWriter w;
    for (const auto& [page, offsets] : pages) {
        // Rounding to an even count keeps each block a multiple of 4 bytes long: three offsets
        // give four entries and a block size of 16.
        const uint32_t entries = static_cast<uint32_t>(offsets.size() + offsets.size() % 2);
        w.U32(page);
        w.U32(8 + 2 * entries);
        for (uint16_t offset : offsets)
            w.U16(static_cast<uint16_t>(kRelocationHighLow << 12 | offset));
        if (offsets.size() % 2)
            w.U16(0);
    }
    return w.Take();
}

bool Check(const CPeDllWriter::SLayout& layout, uint32_t firstRva, std::string* error)
{
    if (layout.imageBase % 0x10000 != 0)
        return FailPeDll(error, "the image base " + CPeDllWriter::Hex(layout.imageBase) + " is not a multiple of 64 KiB");
    if (layout.dllName.empty())
        return FailPeDll(error, "the library has no name");
    // Lowest address the next section may start at; after the loop it is the page-rounded end of
    // the last section, which bounds the exports.
    uint32_t next = firstRva;
    bool entryFound = false;
    for (const CPeDllWriter::SSection& s : layout.sections) {
        if (s.name.empty() || s.name.size() > 8)
            return FailPeDll(error, "the section name \"" + s.name + "\" is not 1 to 8 bytes long");
        if (s.rva % CPeDllWriter::kSectionAlignment != 0 || s.rva < next)
            return FailPeDll(error, "section " + s.name + " at " + CPeDllWriter::Hex(s.rva) +
                                   " does not start on a page after the headers and the sections before it");
        // The larger of the two sizes counts, as the virtual size may still be left at 0 here.
        const uint64_t end = uint64_t(s.rva) + std::max<uint64_t>(s.virtualSize, s.data.size());
        if (uint64_t(layout.imageBase) + end > 0xFFFF0000u)
            return FailPeDll(error, "section " + s.name + " ends beyond the 32-bit address space");
        next = AlignUp(end, CPeDllWriter::kSectionAlignment);
        // Only a section with the execute flag can hold the entry point. A layout without sections
        // therefore fails too.
        if ((s.characteristics & 0x20000000) && layout.entryRva >= s.rva && layout.entryRva < end)
            entryFound = true;
    }
    if (!entryFound)
        return FailPeDll(error, "the entry point " + CPeDllWriter::Hex(layout.entryRva) + " is not in a code section");
    for (uint32_t place : layout.relocations) {
        // All four bytes must lie in the initialised data; the zero-filled rest of a section has
        // no bytes in the file to hold an address.
        const auto holds = [&](const CPeDllWriter::SSection& s) {
            return place >= s.rva && uint64_t(place) + 4 <= uint64_t(s.rva) + s.data.size();
        };
        if (std::none_of(layout.sections.begin(), layout.sections.end(), holds))
            return FailPeDll(error, "the relocated place " + CPeDllWriter::Hex(place) + " is not in a section's data");
    }
    std::set<std::string> names;
    for (const CPeDllWriter::SExport& e : layout.exports) {
        // A zero byte inside a name would end it early in the string table, where names are told
        // apart by their terminator.
        if (e.name.empty() || e.name.find('\0') != std::string::npos || !names.insert(e.name).second)
            return FailPeDll(error, "the export name \"" + e.name + "\" is empty or given twice");
        if (e.rva < firstRva || e.rva >= next)
            return FailPeDll(error, "the export " + e.name + " at " + CPeDllWriter::Hex(e.rva) + " is outside the image");
    }
    return true;
}

} // namespace

std::vector<uint8_t> CPeDllWriter::Write(const SLayout& layout, std::string* error)
{
    std::vector<SSection> sections = layout.sections;
    // Room for both added headers is reserved even if .reloc is left out later. Three given
    // sections make 64 + 24 + 224 + 5 * 40 = 512 bytes, exactly 0x200; a fourth raises the headers
    // to 0x400.
    const uint32_t headerCount = static_cast<uint32_t>(sections.size()) + 2; // + .edata, .reloc
    const uint32_t headersSize =
        AlignUp(kPeHeaderOffset + 4 + 20 + kOptionalHeaderSize + kSectionHeaderSize * headerCount, kFileAlignment);
    if (!Check(layout, AlignUp(headersSize, kSectionAlignment), error))
        return {};

    // First free page behind the last section at the time of the call, so each added section must
    // be pushed before the next address is asked for. `back()` has an element because the check
    // refuses an empty section list.
    auto nextRva = [&]() {
        const SSection& last = sections.back();
        return AlignUp(uint64_t(last.rva) + std::max<size_t>(last.virtualSize, last.data.size()), kSectionAlignment);
    };
    // The address is fixed before the table is built, since the table's own pointers are relative
    // to the image and depend on it.
    SSection exports{".edata", nextRva(), 0, {}, kReadOnlyData};
    exports.data = ExportTable(layout, exports.rva);
    sections.push_back(exports);
    const std::vector<uint8_t> relocations = RelocationTable(layout.relocations);
    if (!relocations.empty())
        sections.push_back(SSection{".reloc", nextRva(), 0, relocations, kDiscardableData});
    // Raises sizes left at 0 or too small, so the section table and the zero-data total below use
    // the real extent in memory.
    for (SSection& s : sections)
        s.virtualSize = std::max<uint32_t>(s.virtualSize, static_cast<uint32_t>(s.data.size()));
    const uint32_t imageSize = nextRva();

    uint32_t codeSize = 0;
    uint32_t dataSize = 0;
    uint32_t zeroSize = 0;
    uint32_t codeBase = 0;
    uint32_t dataBase = 0;
    for (const SSection& s : sections) {
        if (s.characteristics & 0x20) {
            codeSize += AlignUp(s.data.size(), kFileAlignment);
            // 0 means not set yet, so the first code section wins; no section can start at 0,
            // where the headers lie.
            codeBase = codeBase ? codeBase : s.rva;
        } else {
            dataBase = dataBase ? dataBase : s.rva;
        }
        if (s.characteristics & 0x40)
            dataSize += AlignUp(s.data.size(), kFileAlignment);
        if (s.characteristics & 0x80)
            zeroSize += AlignUp(s.virtualSize, kFileAlignment);
    }

    CByteWriter w;
    // DOS header: the signature and, at 0x3C, where the PE header starts.
    w.Bytes("MZ");
    w.Seek(0x3C);
    w.U32(kPeHeaderOffset);
    w.Seek(kPeHeaderOffset);
    w.Bytes("PE", 2);
    w.U16(0);
    // File header.
    w.U16(layout.machine);
    // The real number of sections, one less than the headers reserved when there are no
    // relocations.
    w.U16(static_cast<uint16_t>(sections.size()));
    w.U32(0); // time stamp
    w.U32(0); // symbol table
    w.U32(0); // symbols
    w.U16(kOptionalHeaderSize);
    w.U16(0x2102); // executable image, 32-bit machine, DLL
    // Optional header.
    w.U16(0x10B);
    w.U8(1); // linker version
    w.U8(0);
    w.U32(codeSize);
    w.U32(dataSize);
    w.U32(zeroSize);
    w.U32(layout.entryRva);
    w.U32(codeBase);
    w.U32(dataBase);
    w.U32(layout.imageBase);
    w.U32(kSectionAlignment);
    w.U32(kFileAlignment);
    w.U16(layout.subsystemMajor); // operating system version
    w.U16(layout.subsystemMinor);
    w.U16(0); // image version
    w.U16(0);
    w.U16(layout.subsystemMajor);
    w.U16(layout.subsystemMinor);
    w.U32(0); // Win32 version value
    w.U32(imageSize);
    w.U32(headersSize);
    w.U32(0); // checksum, filled in at the end
    w.U16(layout.subsystem);
    w.U16(0); // DLL characteristics
    w.U32(layout.stackReserve);
    w.U32(layout.stackCommit);
    w.U32(0x100000); // heap reserve
    w.U32(0x1000);   // heap commit
    w.U32(0);        // loader flags
    w.U32(16);
    // Directory 0 is the export table, found right behind the given sections; directory 5 is the
    // base relocations, last in the list when present. The sizes are those of the data, without
    // file padding.
    for (uint32_t directory = 0; directory < 16; ++directory) {
        const SSection* s = nullptr;
        if (directory == 0)
            s = &sections[layout.sections.size()];
        else if (directory == 5 && !relocations.empty())
            s = &sections.back();
        w.U32(s ? s->rva : 0);
        w.U32(s ? static_cast<uint32_t>(s->data.size()) : 0);
    }
    // Section table.
    uint32_t raw = headersSize;
    for (const SSection& s : sections) {
        // Shorter names are padded with zeros; one of 8 bytes fills the field and has no
        // terminator.
        char name[8] = {};
        std::copy(s.name.begin(), s.name.end(), name);
        w.Bytes(name, 8);
        w.U32(s.virtualSize);
        w.U32(s.rva);
        // A section without data takes no file space and gets file position 0. `raw` advances by
        // the same rounded sizes as the loop that writes the bytes, so the two must stay in step.
        const uint32_t rawSize = AlignUp(s.data.size(), kFileAlignment);
        w.U32(rawSize);
        w.U32(rawSize ? raw : 0);
        w.U32(0); // relocations
        w.U32(0); // line numbers
        w.U16(0);
        w.U16(0);
        w.U32(s.characteristics);
        raw += rawSize;
    }
    w.Seek(headersSize);
    for (const SSection& s : sections) {
        w.Bytes(s.data.data(), s.data.size());
        w.Seek(AlignUp(w.Pos(), kFileAlignment));
    }
    std::vector<uint8_t> image = w.Take();
    // `raw` is now the headers plus all rounded section sizes. The length must be final here, as
    // the checksum adds it in.
    image.resize(raw, 0);
    const uint32_t sum = Checksum(image, kChecksumOffset);
    for (int i = 0; i < 4; ++i)
        image[kChecksumOffset + i] = static_cast<uint8_t>(sum >> (8 * i));
    return image;
}

std::string CPeDllWriter::Hex(uint32_t value)
{
    char text[16];
    snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

uint32_t CPeDllWriter::Checksum(const std::vector<uint8_t>& image, size_t checksumOffset)
{
    uint64_t sum = 0;
    // Adds the image up as little-endian 16-bit words and folds each carry back in: 0xFFFF +
    // 0x0002 = 0x10001 becomes 0x0002. A last odd byte counts as the low half of a word.
    for (size_t i = 0; i < image.size(); i += 2) {
        // Skipping the field's two words equals counting them as 0, which needs an even
        // `checksumOffset`.
        if (i >= checksumOffset && i < checksumOffset + 4)
            continue;
        uint32_t word = image[i];
        if (i + 1 < image.size())
            word |= uint32_t(image[i + 1]) << 8;
        sum += word;
        sum = (sum & 0xFFFF) + (sum >> 16);
    }
    sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<uint32_t>(sum + image.size());
}
