// The ARM shared object to PE library step on small ELF files put together
// here byte by byte: where sections, relocations, exports and the entry go,
// and what is refused. (tests/emu/cedll_test.py runs a library that the
// real tool chain built.)
#include "model/ElfToPeDll.h"

#include "support/RecordBytes.h"

#include <gtest/gtest.h>

using namespace recordbytes;

namespace {

// The good library is linked above this base, so .text at 0x101000 gets RVA 0x1000. The tests pass
// default options, which must yield the same base.
constexpr uint32_t kBase = 0x00100000;

// One section as Elf() writes it, with the raw ELF numbers for type and flags. link is a section
// number that counts the null section, so it is one more than the index in the vector.
struct SSection
{
    std::string name;
    uint32_t type;
    uint32_t flags;
    uint32_t addr;
    Bytes data;
    uint32_t link = 0;
    uint32_t size = 0; // of a NOBITS section
};

// A 32-bit little-endian ARM shared object: the ELF header, each section's
// bytes, the section names, then the section table.
Bytes Elf(const std::vector<SSection>& sections)
{
    // The leading zero byte makes name offset 0 the empty name, which the all-zero header of
    // section 0 refers to.
    Bytes names = B(0);
    Bytes body;
    std::vector<Bytes> headers = {Bytes(40, 0)};
    for (const SSection& s : sections) {
        const uint32_t offset = 52 + uint32_t(body.size());
        // names.size() is read before the name is appended, so it is this name's offset. A NOBITS
        // section (type 8) states s.size but adds nothing to body, so the next section gets the
        // same file offset.
        headers.push_back(U32(uint32_t(names.size())) + U32(s.type) + U32(s.flags) + U32(s.addr) + U32(offset) +
                          U32(s.type == 8 ? s.size : uint32_t(s.data.size())) + U32(s.link) + U32(0) + U32(4) +
                          U32(0));
        names = names + Bytes(s.name.begin(), s.name.end()) + B(0);
        body = body + s.data;
    }
    // The name table describes itself: this header is built before its own name is appended, so
    // the 10 bytes of ".shstrtab" and its zero are added to the size here.
    headers.push_back(U32(uint32_t(names.size())) + U32(3) + U32(0) + U32(0) + U32(52 + uint32_t(body.size())) +
                      U32(uint32_t(names.size() + 10)) + U32(0) + U32(0) + U32(1) + U32(0));
    names = names + Bytes{'.', 's', 'h', 's', 't', 'r', 't', 'a', 'b', 0};
    body = body + names;
    // Taken only once the names have joined body, because the section table follows them.
    const uint32_t tableOffset = 52 + uint32_t(body.size());
    // Type 3 is a shared object and machine 40 is ARM. The program header count is 0, so a reader
    // has only the section table to go by. The last header is named as the one holding the section
    // names.
    Bytes elf = B(0x7F, 'E', 'L', 'F', 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0) + U16(3) + U16(40) + U32(1) + U32(0) +
                U32(0) + U32(tableOffset) + U32(0x05000000) + U16(52) + U16(32) + U16(0) + U16(40) +
                U16(uint16_t(headers.size())) + U16(uint16_t(headers.size() - 1));
    elf = elf + body;
    for (const Bytes& h : headers)
        elf = elf + h;
    return elf;
}

Bytes Symbol(uint32_t name, uint32_t value, uint8_t info, uint16_t section)
{
    // info holds the binding in its high four bits and the type in its low four: 0x12 is a global
    // function, 0x20 a weak symbol without a type. Section 0 means undefined.
    return U32(name) + U32(value) + U32(0) + B(info, 0) + U16(section);
}

Bytes Rel(uint32_t place, uint32_t symbol, uint8_t type)
{
    return U32(place) + U32(symbol << 8 | type);
}

// Sections 1 .text, 2 .rodata, 3 .data, 4 .bss, 5 .dynsym, 6 .dynstr,
// 7 .rel.dyn, 8 .dynamic, 9 .symtab, 10 .strtab. Dynamic symbols: 1 f1 and
// 2 Version (global functions), 3 ext (undefined, weak), 4 local. The entry
// _DllMainCRTStartup is only in the full symbol table.
std::vector<SSection> Library(const Bytes& relocations)
{
    const Bytes dynstr = B(0, 'f', '1', 0, 'V', 'e', 'r', 's', 'i', 'o', 'n', 0, 'e', 'x', 't', 0, 'l', 'o', 0);
    // Name offsets count into dynstr: f1 at 1, Version at 4, ext at 12, lo at 16. With the null
    // symbol there are five entries of 16 bytes, 0x50 in all, so .dynstr can start at 0x105050.
    // Another symbol would need the sections behind it moved.
    const Bytes dynsym = Bytes(16, 0) + Symbol(1, 0x101000, 0x12, 1) + Symbol(4, 0x101004, 0x12, 1) +
                         Symbol(12, 0, 0x20, 0) + Symbol(16, 0x103000, 0x01, 3);
    const std::string entry = "_DllMainCRTStartup";
    const Bytes strtab = B(0) + Bytes(entry.begin(), entry.end()) + B(0);
    const Bytes symtab = Bytes(16, 0) + Symbol(1, 0x101008, 0x02, 1);
    // The order is fixed by the link numbers 6, 5 and 10 and by the tests, which change sections
    // by index. Add new ones at the end.
    return {
        {".text", 1, 6, 0x101000, B(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12)},
        {".rodata", 1, 2, 0x102000, B(0xAA, 0xBB)},
        {".data", 1, 3, 0x103000, U32(0x00102000) + U32(4) + U32(0)},
        {".bss", 8, 3, 0x104000, {}, 0, 0x20},
        {".dynsym", 11, 2, 0x105000, dynsym, 6},
        {".dynstr", 3, 2, 0x105050, dynstr},
        {".rel.dyn", 9, 2, 0x105064, relocations, 5},
        {".dynamic", 6, 3, 0x105100, Bytes(16, 0)},
        {".symtab", 2, 0, 0, symtab, 10},
        {".strtab", 3, 0, 0, strtab},
    };
}

} // namespace

TEST(ElfToPeDll, SectionsRelocationsExportsAndEntry)
{
    // A relative relocation keeps the linked address; one against f1 adds
    // the symbol to the addend in place (4).
    const std::vector<uint8_t> elf = Elf(Library(Rel(0x103000, 0, 23) + Rel(0x103004, 1, 2) + Rel(0x103008, 0, 0)));
    CPeDllWriter::SLayout layout;
    std::string error;
    ASSERT_TRUE(CElfToPeDll::Layout(elf, CElfToPeDll::SOptions(), &layout, &error)) << error;

    ASSERT_EQ(layout.sections.size(), 4u) << "the ELF loader's tables are left out";
    const struct
    {
        const char* name;
        uint32_t rva;
        uint32_t size;
        Bytes data;
        uint32_t characteristics;
    } expected[] = {
        {".text", 0x1000, 12, B(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12), CPeDllWriter::kCode},
        {".rdata", 0x2000, 2, B(0xAA, 0xBB), CPeDllWriter::kReadOnlyData},
        {".data", 0x3000, 12, U32(0x00102000) + U32(0x00101004) + U32(0), CPeDllWriter::kData},
        {".bss", 0x4000, 0x20, {}, CPeDllWriter::kZeroData},
    };
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(layout.sections[i].name, expected[i].name);
        EXPECT_EQ(layout.sections[i].rva, expected[i].rva);
        EXPECT_EQ(layout.sections[i].virtualSize, expected[i].size);
        EXPECT_EQ(layout.sections[i].data, expected[i].data);
        EXPECT_EQ(layout.sections[i].characteristics, expected[i].characteristics);
    }
    // Both words hold absolute addresses and must be adjusted when the library loads at another
    // base. The place 0x103004 less the base gives 0x3004; the R_ARM_NONE place is not listed.
    EXPECT_EQ(layout.relocations, (std::vector<uint32_t>{0x3000, 0x3004}));
    // ext is undefined and the fourth symbol is local, so neither is exported.
    ASSERT_EQ(layout.exports.size(), 2u) << "global functions only";
    EXPECT_EQ(layout.exports[0].name, "f1");
    EXPECT_EQ(layout.exports[0].rva, 0x1000u);
    EXPECT_EQ(layout.exports[1].name, "Version");
    EXPECT_EQ(layout.exports[1].rva, 0x1004u);
    // Comes from .symtab, since the dynamic symbols lack the entry: 0x101008 less the base.
    EXPECT_EQ(layout.entryRva, 0x1008u);
    EXPECT_EQ(layout.imageBase, kBase);
    EXPECT_EQ(layout.machine, CPeDllWriter::kMachineThumb);
    EXPECT_EQ(layout.dllName, "StdCpp.dll");

    const Bytes image = CElfToPeDll::Convert(elf, CElfToPeDll::SOptions(), &error);
    // Ties the image to the layout checked above: Convert has to give the same bytes as writing
    // that layout.
    EXPECT_EQ(image, CPeDllWriter::Write(layout, &error));
}

TEST(ElfToPeDll, RefusesWhatAPeLibraryCannotExpress)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> elf;
        std::string error;
    };
    std::vector<SSection> initArray = Library({});
    initArray.push_back({".init_array", 14, 3, 0x103100, U32(0x101000)});
    std::vector<SSection> low = Library({});
    low[0].addr = 0x0F0000;
    std::vector<SSection> noEntry = Library({});
    // Index 8 is section 9, .symtab. Only its null symbol stays, so the entry is defined nowhere.
    noEntry[8].data = Bytes(16, 0);
    std::vector<SSection> undefined = Library({});
    // Byte 12 of a symbol is its info. The weak form of ext is accepted in the good library; only
    // the global binding makes it an error.
    undefined[4].data[3 * 16 + 12] = 0x10; // ext: global, still undefined
    std::vector<SSection> far = Library({});
    // Counted as part of .data, whose span then runs from 0x103000 to 0xF0103000: 0xF0000000, the
    // 4026531840 bytes in the message.
    far.push_back({".data.far", 1, 3, 0xF0102FFC, U32(0)});
    const Bytes good = Elf(Library({}));
    Bytes notArm = good;
    // Offset 18 is the low byte of the machine field, 40 for ARM.
    notArm[18] = 3;
    // Symbol 9 is past the five entries of .dynsym, and a place in .bss has no stored bytes to
    // patch. The file that is not ELF has 64 bytes, more than the 52 of a header, so its size is
    // not what fails. Cutting 30 bytes leaves the last 40-byte section header incomplete.
    const Case cases[] = {
        {"jump slot", Elf(Library(Rel(0x103000, 1, 22))),
         "the relocation R_ARM_JUMP_SLOT at 0x00103000 cannot be expressed in a Windows CE library"},
        {"thread-local", Elf(Library(Rel(0x103000, 1, 17))),
         "the relocation R_ARM_TLS_DTPMOD32 at 0x00103000 cannot be expressed in a Windows CE library"},
        {"undefined global", Elf(undefined),
         "the library refers to ext, which no object defines (a Windows CE library here imports nothing)"},
        {"place in zero data", Elf(Library(Rel(0x104000, 0, 23))),
         "the relocated place 0x00104000 is not in the library's initialised data"},
        {"place in the loader's tables", Elf(Library(Rel(0x105100, 0, 23))),
         "the relocated place 0x00105100 is not in the library's initialised data"},
        {"symbol number beyond the table", Elf(Library(Rel(0x103000, 9, 2))),
         "the relocation at 0x00103000 names no symbol"},
        {"static constructors", Elf(initArray),
         "static constructors or destructors (.init_array) are not run by a Windows CE library"},
        {"below the base", Elf(low), "section .text at 0x000F0000 lies below the image base 0x00100000"},
        {"no entry", Elf(noEntry), "the entry point _DllMainCRTStartup is not defined"},
        {"not ELF", B('M', 'Z', 0, 0) + Bytes(60, 0), "the linker's output is not an ELF file"},
        {"not ARM", notArm, "the linker's output is not an ARM shared object"},
        {"sections far apart", Elf(far), "the library's .data would span 4026531840 bytes"},
        {"truncated", Bytes(good.begin(), good.end() - 30), "the linker's output has no readable section table"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_TRUE(CElfToPeDll::Convert(c.elf, CElfToPeDll::SOptions(), &error).empty());
        EXPECT_EQ(error, c.error);
    }
}

TEST(ElfToPeDll, EveryDamagedByteGivesALibraryOrAReason)
{
    const Bytes good = Elf(Library(Rel(0x103000, 0, 23)));
    // Every single byte of the file set to 0xFF in turn: a refusal or a
    // library, never a read outside the bytes (the sanitizers watch).
    for (size_t i = 0; i < good.size(); ++i) {
        Bytes bad = good;
        bad[i] = 0xFF;
        std::string error;
        const Bytes image = CElfToPeDll::Convert(bad, CElfToPeDll::SOptions(), &error);
        // Exactly one of the two may be filled: an empty image needs a reason, and a library must
        // come without one. That is why error starts empty for each byte.
        EXPECT_TRUE(image.empty() != error.empty()) << i;
    }
}
