// The PE library writer: a small library whose every header byte is worked
// out by hand from the PE tables, and the layouts it refuses.
#include "model/PeDllWriter.h"

#include "support/RecordBytes.h"

#include <gtest/gtest.h>

using namespace recordbytes;

namespace {

Bytes Slice(const Bytes& b, size_t from, size_t n)
{
    return from + n <= b.size() ? Bytes(b.begin() + from, b.begin() + from + n) : Bytes();
}

Bytes Name8(const char* name)
{
    Bytes b(8, 0);
    for (size_t i = 0; name[i]; ++i)
        b[i] = uint8_t(name[i]);
    return b;
}

// Code (mov r0, #1; bx lr), a word holding the code's address, zero data,
// two exports given out of name order, the entry at the code.
CPeDllWriter::SLayout SmallLibrary()
{
    CPeDllWriter::SLayout layout;
    layout.dllName = "A.dll";
    layout.entryRva = 0x1000;
    layout.sections = {
        {".text", 0x1000, 8, B(0x01, 0x00, 0xA0, 0xE3, 0x1E, 0xFF, 0x2F, 0xE1), CPeDllWriter::kCode},
        {".data", 0x2000, 4, U32(0x00101000), CPeDllWriter::kData},
        {".bss", 0x3000, 0x10, {}, CPeDllWriter::kZeroData},
    };
    layout.relocations = {0x2000};
    layout.exports = {{"f1", 0x1000}, {"Abc", 0x1004}};
    return layout;
}

} // namespace

TEST(PeDllWriter, SmallLibraryHeadersSectionsExportsAndRelocations)
{
    std::string error;
    const Bytes image = CPeDllWriter::Write(SmallLibrary(), &error);
    ASSERT_EQ(error, "");
    // Headers 0x138 + 5 section headers = 0x200; then .text, .data, .edata,
    // .reloc with 0x200 bytes each (.bss has none in the file).
    ASSERT_EQ(image.size(), 0xA00u);
    EXPECT_EQ(Slice(image, 0, 2), B('M', 'Z'));
    EXPECT_EQ(Slice(image, 0x3C, 4), U32(0x40));

    const Bytes fileHeader = B('P', 'E', 0, 0) + U16(0x01C2) /* Thumb */ + U16(5) + U32(0) + U32(0) + U32(0) +
                             U16(224) + U16(0x2102) /* executable, 32-bit, DLL */;
    EXPECT_EQ(Slice(image, 0x40, 24), fileHeader);

    const uint32_t checksum = CPeDllWriter::Checksum(image, 0x98);
    Bytes optional = U16(0x10B) + B(1, 0) + U32(0x200) /* code */ + U32(0x600) /* .data .edata .reloc */ +
                     U32(0x200) /* .bss */ + U32(0x1000) /* entry */ + U32(0x1000) + U32(0x2000) +
                     U32(0x00100000) + U32(0x1000) + U32(0x200) + U16(5) + U16(0) + U16(0) + U16(0) + U16(5) +
                     U16(0) + U32(0) + U32(0x6000) /* image */ + U32(0x200) /* headers */ + U32(checksum) +
                     U16(9) /* Windows CE GUI */ + U16(0) + U32(0x10000) + U32(0x1000) + U32(0x100000) +
                     U32(0x1000) + U32(0) + U32(16);
    optional = optional + U32(0x4000) + U32(73); // exports
    for (int i = 1; i < 5; ++i)
        optional = optional + U32(0) + U32(0);
    optional = optional + U32(0x5000) + U32(12); // base relocations
    for (int i = 6; i < 16; ++i)
        optional = optional + U32(0) + U32(0);
    EXPECT_EQ(Slice(image, 0x58, 224), optional);

    const Bytes sectionTable =
        Name8(".text") + U32(8) + U32(0x1000) + U32(0x200) + U32(0x200) + U32(0) + U32(0) + U32(0) + U32(0x60000020) +
        Name8(".data") + U32(4) + U32(0x2000) + U32(0x200) + U32(0x400) + U32(0) + U32(0) + U32(0) + U32(0xC0000040) +
        Name8(".bss") + U32(0x10) + U32(0x3000) + U32(0) + U32(0) + U32(0) + U32(0) + U32(0) + U32(0xC0000080) +
        Name8(".edata") + U32(73) + U32(0x4000) + U32(0x200) + U32(0x600) + U32(0) + U32(0) + U32(0) + U32(0x40000040) +
        Name8(".reloc") + U32(12) + U32(0x5000) + U32(0x200) + U32(0x800) + U32(0) + U32(0) + U32(0) + U32(0x42000040);
    EXPECT_EQ(Slice(image, 0x138, 200), sectionTable);
    EXPECT_EQ(Slice(image, 0x200, 8), B(0x01, 0x00, 0xA0, 0xE3, 0x1E, 0xFF, 0x2F, 0xE1));
    EXPECT_EQ(Slice(image, 0x400, 4), U32(0x00101000)) << "the address stays as linked";

    // Export directory at 0x4000: addresses at 0x4028, name pointers at
    // 0x4030, ordinals at 0x4038, "A.dll" at 0x403C, "Abc" at 0x4042, "f1" at 0x4046.
    const Bytes exports = U32(0) + U32(0) + U16(0) + U16(0) + U32(0x403C) + U32(1) + U32(2) + U32(2) + U32(0x4028) +
                          U32(0x4030) + U32(0x4038) + U32(0x1004) + U32(0x1000) + U32(0x4042) + U32(0x4046) +
                          U16(0) + U16(1) + B('A', '.', 'd', 'l', 'l', 0, 'A', 'b', 'c', 0, 'f', '1', 0);
    EXPECT_EQ(Slice(image, 0x600, 73), exports);
    // One block for page 0x2000: HIGHLOW at offset 0, then an empty entry to a 4-byte size.
    EXPECT_EQ(Slice(image, 0x800, 12), U32(0x2000) + U32(12) + U16(0x3000) + U16(0));
    EXPECT_EQ(image, CPeDllWriter::Write(SmallLibrary(), &error)) << "the same layout gives the same bytes";
}

TEST(PeDllWriter, RelocationsArePaddedBlocksPerPage)
{
    CPeDllWriter::SLayout layout = SmallLibrary();
    layout.sections[1].data.assign(0x1010, 0);
    layout.sections[1].virtualSize = 0x1010;
    layout.sections[2].rva = 0x4000;
    layout.relocations = {0x3008, 0x2010, 0x2004, 0x2010 /* twice */, 0x3000};
    std::string error;
    const Bytes image = CPeDllWriter::Write(layout, &error);
    ASSERT_EQ(error, "");
    // .edata at 0x5000, .reloc at 0x6000 and in the file after .text (0x200),
    // .data (0x1200) and .edata (0x200) from 0x200.
    EXPECT_EQ(Slice(image, 0x1800, 24),
              U32(0x2000) + U32(12) + U16(0x3004) + U16(0x3010) + U32(0x3000) + U32(12) + U16(0x3000) + U16(0x3008));
}

TEST(PeDllWriter, ChecksumFoldsCarriesAndSkipsItsOwnField)
{
    // Words 0x0201 + 0x0403 (the field at 4 left out) + the length 8.
    EXPECT_EQ(CPeDllWriter::Checksum(B(1, 2, 3, 4, 9, 9, 9, 9), 4), 0x0604u + 8);
    // 0xFFFF + 0x0002 = 0x10001 folds to 0x0002.
    EXPECT_EQ(CPeDllWriter::Checksum(B(0xFF, 0xFF, 2, 0, 9, 9, 9, 9), 4), 0x0002u + 8);
}

TEST(PeDllWriter, RefusesLayoutsALoaderCannotTake)
{
    struct Case
    {
        const char* what;
        void (*change)(CPeDllWriter::SLayout&);
        const char* error;
    };
    const Case cases[] = {
        {"base off 64 KiB", [](CPeDllWriter::SLayout& l) { l.imageBase = 0x00101000; },
         "the image base 0x00101000 is not a multiple of 64 KiB"},
        {"section off its page", [](CPeDllWriter::SLayout& l) { l.sections[1].rva = 0x2004; },
         "section .data at 0x00002004 does not start on a page after the headers and the sections before it"},
        {"section on the headers", [](CPeDllWriter::SLayout& l) { l.sections[0].rva = 0; },
         "section .text at 0x00000000 does not start on a page after the headers and the sections before it"},
        {"sections overlapping", [](CPeDllWriter::SLayout& l) { l.sections[0].virtualSize = 0x1001; },
         "section .data at 0x00002000 does not start on a page after the headers and the sections before it"},
        {"relocation in zero data", [](CPeDllWriter::SLayout& l) { l.relocations = {0x3000}; },
         "the relocated place 0x00003000 is not in a section's data"},
        {"relocation across the end", [](CPeDllWriter::SLayout& l) { l.relocations = {0x2002}; },
         "the relocated place 0x00002002 is not in a section's data"},
        {"entry in data", [](CPeDllWriter::SLayout& l) { l.entryRva = 0x2000; },
         "the entry point 0x00002000 is not in a code section"},
        {"export twice", [](CPeDllWriter::SLayout& l) { l.exports.push_back({"f1", 0x1004}); },
         "the export name \"f1\" is empty or given twice"},
        {"export outside", [](CPeDllWriter::SLayout& l) { l.exports.push_back({"g", 0x9000}); },
         "the export g at 0x00009000 is outside the image"},
        {"long section name", [](CPeDllWriter::SLayout& l) { l.sections[0].name = ".textlong"; },
         "the section name \".textlong\" is not 1 to 8 bytes long"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPeDllWriter::SLayout layout = SmallLibrary();
        c.change(layout);
        std::string error;
        EXPECT_TRUE(CPeDllWriter::Write(layout, &error).empty());
        EXPECT_EQ(error, c.error);
    }
}
