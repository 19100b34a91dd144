/*
 * Rebuilds a linked ARM shared object as the layout of a PE library and passes that to
 * CPeDllWriter. CElfFile reads the section table first and then supplies symbols, relocations and
 * section bytes from the caller's buffer. Layout sorts the loaded sections into four kinds, copies
 * their bytes, gathers the words that need a base relocation in one set, and ends with the exports
 * and the entry point. Section bytes must be copied before the dynamic relocations are handled,
 * because these patch the copy. The first failed check stores its reason and ends the conversion.
 */
#include "model/ElfToPeDll.h"

#include "platform/ByteReader.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <set>
#include <span>

namespace {

// ELF constants (32-bit, ARM).
constexpr uint16_t kTypeShared = 3;
constexpr uint16_t kMachineArm = 40;
constexpr uint32_t kProgBits = 1;
constexpr uint32_t kSymTab = 2;
constexpr uint32_t kStrTab = 3;
constexpr uint32_t kRela = 4;
constexpr uint32_t kHash = 5;
constexpr uint32_t kDynamic = 6;
constexpr uint32_t kNote = 7;
constexpr uint32_t kNoBits = 8;
constexpr uint32_t kRel = 9;
constexpr uint32_t kDynSym = 11;
constexpr uint32_t kInitArray = 14;
constexpr uint32_t kFiniArray = 15;
constexpr uint32_t kPreinitArray = 16;
constexpr uint32_t kGnuHash = 0x6FFFFFF6;
constexpr uint32_t kGnuVerDef = 0x6FFFFFFD;
constexpr uint32_t kGnuVerNeed = 0x6FFFFFFE;
constexpr uint32_t kGnuVerSym = 0x6FFFFFFF;
constexpr uint32_t kArmExidx = 0x70000001;
constexpr uint32_t kFlagWrite = 1;
constexpr uint32_t kFlagAlloc = 2;
constexpr uint32_t kFlagExec = 4;
constexpr uint32_t kFlagTls = 0x400;
// Two section indices with a special meaning in a symbol: 0 for one that is not defined, 0xFFF1
// for a fixed value that does not move with the library.
constexpr uint16_t kUndefined = 0;
constexpr uint16_t kAbsolute = 0xFFF1;
constexpr uint32_t kRelNone = 0;
constexpr uint32_t kRelAbs32 = 2;
constexpr uint32_t kRelGlobDat = 21;
constexpr uint32_t kRelRelative = 23;
constexpr uint32_t kRelTarget1 = 38;
constexpr uint32_t kRelAbs32NoInterwork = 55;
constexpr uint8_t kBindWeak = 2;
// 64 MiB; a span of exactly this size is still accepted.
constexpr uint32_t kMaxSectionSpan = 64u << 20;

// One section header. addr is the place in memory and offset the place in the file. link and info
// are section indices whose meaning depends on the type: for a symbol table link is its string
// table; for a relocation table link is its symbol table and info the section it applies to.
struct SElfSection
{
    std::string name;
    uint32_t nameOffset = 0;
    uint32_t type = 0;
    uint32_t flags = 0;
    uint32_t addr = 0;
    uint32_t offset = 0;
    uint32_t size = 0;
    uint32_t link = 0;
    uint32_t info = 0;
};

// One symbol, with bind (1 global, 2 weak) and type (1 object, 2 function) split out of their
// shared byte. section is an index into the section table or one of the special values above.
struct SElfSymbol
{
    std::string name;
    uint32_t value = 0;
    uint8_t bind = 0;
    uint8_t type = 0;
    uint16_t section = 0;
};

// One entry of a relocation table without addends.
struct SElfRelocation
{
    // An address in the linked image, base included, not an offset into the file or a section.
    uint32_t place = 0;
    uint32_t type = 0;
    uint32_t symbol = 0;
};

// Serves the error messages. A type without a case is shown by number, which includes 129 to 135,
// although IsAbsolutePart knows them.
std::string RelocationName(uint32_t type)
{
    switch (type) {
    case 5: return "R_ARM_ABS16";
    case 6: return "R_ARM_ABS12";
    case 7: return "R_ARM_THM_ABS5";
    case 8: return "R_ARM_ABS8";
    case 43: return "R_ARM_MOVW_ABS_NC";
    case 44: return "R_ARM_MOVT_ABS";
    case 47: return "R_ARM_THM_MOVW_ABS_NC";
    case 48: return "R_ARM_THM_MOVT_ABS";
    case 95: return "R_ARM_GOT_ABS";
    case 17: return "R_ARM_TLS_DTPMOD32";
    case 18: return "R_ARM_TLS_DTPOFF32";
    case 19: return "R_ARM_TLS_TPOFF32";
    case 20: return "R_ARM_COPY";
    case 22: return "R_ARM_JUMP_SLOT";
    default: return "type " + std::to_string(type);
    }
}

// A relocation of the linker's own (kept in the output by ld -q) that puts
// an absolute address in a word: the word needs a base relocation.
bool IsAbsoluteWord(uint32_t type)
{
    return type == kRelAbs32 || type == kRelTarget1 || type == kRelAbs32NoInterwork;
}

// One that puts part of an absolute address into an instruction or a field
// narrower than a word, which a base relocation cannot move.
bool IsAbsolutePart(uint32_t type)
{
    return (type >= 5 && type <= 8) || type == 43 || type == 44 || type == 47 || type == 48 || type == 95
           || (type >= 129 && type <= 135);
}

// Keeps a reference to the caller's bytes, and Data returns spans into them, so the buffer must
// outlive this object and stay unchanged. Names and symbols are copied out.
class CElfFile
{
public:
    CElfFile(const std::vector<uint8_t>& bytes, std::string* error) : m_bytes(bytes), m_error(error) {}

    // Must succeed before the other methods are used, since they work from the section list built
    // here.
    bool Read()
    {
        CByteReader r(m_bytes);
        std::array<uint8_t, 16> ident{};
        r.Bytes(ident.data(), ident.size());
        if (!r.Ok() || ident[0] != 0x7F || ident[1] != 'E' || ident[2] != 'L' || ident[3] != 'F')
            return Fail("the linker's output is not an ELF file");
        // Byte 4 gives the word size (1 for 32 bits) and byte 5 the byte order (1 for
        // little-endian). The field sizes read from here on hold only for the 32-bit form.
        if (ident[4] != 1 || ident[5] != 1)
            return Fail("the linker's output is not a 32-bit little-endian ELF file");
        const uint16_t type = r.U16();
        const uint16_t machine = r.U16();
        if (type != kTypeShared || machine != kMachineArm)
            return Fail("the linker's output is not an ARM shared object");
        r.Skip(4 + 4 + 4); // version, entry, program headers
        const uint32_t sectionOffset = r.U32();
        r.Skip(4 + 2 + 2 + 2); // flags, header size, program header size and count
        const uint16_t sectionSize = r.U16();
        const uint16_t sectionCount = r.U16();
        const uint16_t namesIndex = r.U16();
        // The loop below consumes exactly 40 bytes for a section, eight fields of 4 bytes and 8
        // skipped, so another entry size would put it out of step.
        if (!r.Ok() || sectionSize != 40 || !r.Seek(sectionOffset) || !r.CanHold(sectionCount, 40))
            return Fail("the linker's output has no readable section table");
        for (uint16_t i = 0; i < sectionCount; ++i) {
            SElfSection s;
            s.nameOffset = r.U32();
            s.type = r.U32();
            s.flags = r.U32();
            s.addr = r.U32();
            s.offset = r.U32();
            s.size = r.U32();
            s.link = r.U32();
            s.info = r.U32();
            r.Skip(8);
            // A zero-filled section has a size but no bytes in the file, so its range is not
            // tested. The sum needs 64 bits: offset 0xFFFFFF00 plus size 0x200 would wrap to 0x100
            // in 32 bits and pass.
            if (s.type != kNoBits && s.type != 0 && uint64_t(s.offset) + s.size > m_bytes.size())
                return Fail("a section of the linker's output lies outside the file");
            m_sections.push_back(s);
        }
        if (namesIndex >= m_sections.size())
            return Fail("the linker's output has no section names");
        // Names need a second pass, because the section that holds them can stand anywhere in the
        // table, even after the sections it names.
        const SElfSection names = m_sections[namesIndex];
        for (SElfSection& s : m_sections)
            s.name = String(names, s.nameOffset);
        return true;
    }

    const std::vector<SElfSection>& Sections() const { return m_sections; }

    // Entries are 16 bytes; a shorter rest at the end is ignored. No entry is left out, not even
    // the unnamed first one, so that a position in the result equals the symbol index in a
    // relocation. The result is empty when the table's link names no section.
    std::vector<SElfSymbol> Symbols(const SElfSection& table) const
    {
        std::vector<SElfSymbol> symbols;
        if (table.link >= m_sections.size())
            return symbols;
        CByteReader r(m_bytes.data() + table.offset, table.size);
        while (r.Remaining() >= 16) {
            SElfSymbol s;
            const uint32_t name = r.U32();
            s.value = r.U32();
            r.Skip(4);
            const uint8_t info = r.U8();
            // The high half is the binding and the low half the type: 0x12 is bind 1, type 2, a
            // global function.
            s.bind = info >> 4;
            s.type = info & 15;
            r.Skip(1);
            s.section = r.U16();
            s.name = String(m_sections[table.link], name);
            symbols.push_back(s);
        }
        return symbols;
    }

    // The entries of a relocation table without addends (a dynamic one or
    // one the linker kept).
    std::vector<SElfRelocation> Relocations(const SElfSection& table) const
    {
        std::vector<SElfRelocation> relocations;
        CByteReader r(Data(table).data(), Data(table).size());
        while (r.Remaining() >= 8) {
            SElfRelocation rel;
            rel.place = r.U32();
            const uint32_t info = r.U32();
            // The low 8 bits are the type and the upper 24 the symbol index: 0x00000517 is type 23
            // against symbol 5.
            rel.type = info & 0xFF;
            rel.symbol = info >> 8;
            relocations.push_back(rel);
        }
        return relocations;
    }

    // The symbol a relocation refers to; null, with the reason said, when
    // it names none or one that no object defines. A weak reference nothing
    // defines is the address 0 (`*nowhere` is set then).
    const SElfSymbol* Target(const std::vector<SElfSymbol>& symbols, const SElfRelocation& rel, bool* nowhere)
    {
        // On this path *nowhere keeps the value the caller gave it.
        if (rel.symbol >= symbols.size()) {
            Fail("the relocation at " + CPeDllWriter::Hex(rel.place) + " names no symbol");
            return nullptr;
        }
        const SElfSymbol& target = symbols[rel.symbol];
        *nowhere = target.section == kUndefined && target.bind == kBindWeak;
        if (target.section == kUndefined && !*nowhere) {
            Fail("the library refers to " + target.name +
                 ", which no object defines (a Windows CE library here imports nothing)");
            return nullptr;
        }
        // Points into the caller's vector, so it is valid only while that vector lives unchanged.
        return &target;
    }

    // A view of the section's bytes in the file, not a copy. It is empty for a zero-filled section
    // even when s.size is not 0.
    std::span<const uint8_t> Data(const SElfSection& s) const
    {
        if (s.type == kNoBits)
            return {};
        return std::span<const uint8_t>(m_bytes.data() + s.offset, s.size);
    }

    // Returns false so that a check can report and leave in one statement. A null error pointer is
    // allowed and drops the text; a later call replaces an earlier reason.
    bool Fail(const std::string& why)
    {
        if (m_error)
            *m_error = why;
        return false;
    }

private:
    // The zero-ended string at `offset` of a string table; empty when it runs off the table.
    std::string String(const SElfSection& table, uint32_t offset) const
    {
        if (table.type != kStrTab || offset >= table.size)
            return {};
        const char* begin = reinterpret_cast<const char*>(m_bytes.data() + table.offset + offset);
        const size_t limit = table.size - offset;
        const size_t length = strnlen(begin, limit);
        // A length equal to limit means that no zero came before the end of the table. With 5
        // bytes left and the name abc, length is 3 and the name is taken.
        return length < limit ? std::string(begin, length) : std::string();
    }

    const std::vector<uint8_t>& m_bytes;
    std::string* m_error;
    std::vector<SElfSection> m_sections;
};

// The four kinds of PE section the allocated ELF sections go to, in the order they follow in memory.
enum EKind { kText, kReadOnly, kWritable, kZero, kKinds };

// The address range of one PE section, widened as ELF sections are assigned to it. The start
// values leave begin above end, which is how Layout recognises a kind that received nothing.
struct SKind
{
    const char* name;
    uint32_t characteristics;
    uint32_t begin = UINT32_MAX;
    uint32_t end = 0;
};

} // namespace

// *layout is written only after the last check, so a failed call leaves it as it was.
bool CElfToPeDll::Layout(const std::vector<uint8_t>& bytes, const SOptions& options, CPeDllWriter::SLayout* layout,
                         std::string* error)
{
    CElfFile elf(bytes, error);
    if (!elf.Read())
        return false;

    // Indexed by EKind, so the entries must stand in the order of that enum.
    std::array<SKind, kKinds> kinds{{{".text", CPeDllWriter::kCode},
                                     {".rdata", CPeDllWriter::kReadOnlyData},
                                     {".data", CPeDllWriter::kData},
                                     {".bss", CPeDllWriter::kZeroData}}};
    // Holds pointers into the section list of elf, which does not change after Read. The pass over
    // the linker's own relocations compares these addresses to find out whether a section was
    // placed.
    std::vector<std::pair<const SElfSection*, EKind>> placed;
    for (const SElfSection& s : elf.Sections()) {
        // Sections that are not loaded, such as debugging information, and empty ones have no
        // place in the library.
        if (!(s.flags & kFlagAlloc) || s.size == 0)
            continue;
        switch (s.type) {
        case kDynamic: case kHash: case kGnuHash: case kDynSym: case kStrTab: case kRel: case kRela:
        case kGnuVerDef: case kGnuVerNeed: case kGnuVerSym: case kNote:
            continue; // the ELF loader's own tables
        case kInitArray: case kFiniArray: case kPreinitArray:
            return elf.Fail("static constructors or destructors (" + s.name +
                            ") are not run by a Windows CE library");
        case kProgBits: case kNoBits: case kArmExidx:
            break;
        default:
            return elf.Fail("section " + s.name + " of type " + CPeDllWriter::Hex(s.type) +
                            " has no place in a Windows CE library");
        }
        if (s.flags & kFlagTls)
            return elf.Fail("thread-local data (" + s.name + ") is not supported in a Windows CE library");
        // Guards the 32-bit arithmetic that follows: an address at or above the base keeps the
        // subtractions from wrapping, and the 64-bit sum refuses an end that would not fit in 32
        // bits.
        if (s.addr < options.imageBase || uint64_t(s.addr) + s.size > 0xFFFFFFFFu)
            return elf.Fail("section " + s.name + " at " + CPeDllWriter::Hex(s.addr) + " lies below the image base " +
                            CPeDllWriter::Hex(options.imageBase));
        // The order of the tests decides. Executable wins over everything else, so a writable code
        // section lands in .text, and a zero-filled section goes to .bss whether or not it is
        // marked writable.
        const EKind kind = (s.flags & kFlagExec) ? kText
                           : s.type == kNoBits  ? kZero
                           : (s.flags & kFlagWrite) ? kWritable
                                                    : kReadOnly;
        // Sections of one kind merge into one range. Writable ones at 0x00105000 (size 0x100) and
        // 0x00105200 (size 0x40) give 0x00105000 to 0x00105240, with the gap included.
        kinds[kind].begin = std::min(kinds[kind].begin, s.addr);
        kinds[kind].end = std::max(kinds[kind].end, s.addr + s.size);
        placed.emplace_back(&s, kind);
    }

    CPeDllWriter::SLayout out;
    out.machine = options.machine;
    out.subsystem = options.subsystem;
    out.subsystemMajor = options.subsystemMajor;
    out.subsystemMinor = options.subsystemMinor;
    out.imageBase = options.imageBase;
    out.stackReserve = options.stackReserve;
    out.stackCommit = options.stackCommit;
    out.dllName = options.dllName;
    // Maps a kind to its position in out.sections, which follows the addresses and not the enum;
    // -1 stands for a kind without a section.
    std::array<int, kKinds> index{-1, -1, -1, -1};
    std::vector<EKind> order;
    for (int k = 0; k < kKinds; ++k)
        if (kinds[k].begin < kinds[k].end)
            order.push_back(static_cast<EKind>(k));
    // A PE section table lists its sections by ascending address, and the linker script need not
    // place the kinds in enum order.
    std::sort(order.begin(), order.end(), [&](EKind a, EKind b) { return kinds[a].begin < kinds[b].begin; });
    for (EKind k : order) {
        // Far more than the code of any panel's actions: what spans more
        // is a damaged file, not a library to allocate.
        if (kinds[k].end - kinds[k].begin > kMaxSectionSpan)
            return elf.Fail(std::string("the library's ") + kinds[k].name + " would span " +
                            std::to_string(kinds[k].end - kinds[k].begin) + " bytes");
        CPeDllWriter::SSection section;
        section.name = kinds[k].name;
        // With the default base 0x00100000, a range that begins at 0x00105000 gets the rva 0x5000.
        section.rva = kinds[k].begin - options.imageBase;
        section.virtualSize = kinds[k].end - kinds[k].begin;
        section.characteristics = kinds[k].characteristics;
        // .bss carries only its virtual size. The others start as zeros, which fills the gaps
        // between merged sections and any zero-filled section that went to .text.
        if (k != kZero)
            section.data.assign(section.virtualSize, 0);
        index[k] = static_cast<int>(out.sections.size());
        out.sections.push_back(std::move(section));
    }
    for (const auto& [s, kind] : placed) {
        const std::span<const uint8_t> data = elf.Data(*s);
        // The offset is counted from the start of the merged range: a section at 0x00105200 in a
        // range from 0x00105000 is copied to offset 0x200.
        std::copy(data.begin(), data.end(), out.sections[index[kind]].data.begin() + (s->addr - kinds[kind].begin));
    }

    // The dynamic relocations become base relocations.
    std::set<uint32_t> relocated;
    for (const SElfSection& table : elf.Sections()) {
        // The allocated flag separates the dynamic tables, handled here, from those kept by ld -q,
        // which are not loaded and have their own pass below.
        if (!(table.flags & kFlagAlloc) || (table.type != kRel && table.type != kRela))
            continue;
        // Such entries are 12 bytes long and carry the addend themselves, while Relocations reads
        // 8-byte entries and the code below takes the addend from the patched word.
        if (table.type == kRela)
            return elf.Fail("relocations with addends (" + table.name + ") are not expected in an ARM library");
        if (table.link >= elf.Sections().size())
            return elf.Fail("the relocations " + table.name + " name no symbol table");
        const std::vector<SElfSymbol> symbols = elf.Symbols(elf.Sections()[table.link]);
        for (const SElfRelocation& rel : elf.Relocations(table)) {
            const uint32_t place = rel.place;
            const uint32_t type = rel.type;
            if (type == kRelNone)
                continue;
            // These three types leave a full 32-bit address in a word, and a HIGHLOW base
            // relocation can adjust just that.
            if (type != kRelRelative && type != kRelAbs32 && type != kRelGlobDat)
                return elf.Fail("the relocation " + RelocationName(type) + " at " + CPeDllWriter::Hex(place) +
                                " cannot be expressed in a Windows CE library");
            CPeDllWriter::SSection* section = nullptr;
            for (CPeDllWriter::SSection& candidate : out.sections) {
                const uint32_t begin = options.imageBase + candidate.rva;
                // All four bytes must lie in stored data. The data of .bss is empty, so a place
                // there matches no section and is refused below.
                if (place >= begin && uint64_t(place) + 4 <= uint64_t(begin) + candidate.data.size())
                    section = &candidate;
            }
            if (!section)
                return elf.Fail("the relocated place " + CPeDllWriter::Hex(place) +
                                " is not in the library's initialised data");
            uint8_t* at = section->data.data() + (place - options.imageBase - section->rva);
            if (type != kRelRelative) {
                // A weak reference nothing defines is the address 0, which
                // stays where the library is loaded.
                bool nowhere = false;
                const SElfSymbol* target = elf.Target(symbols, rel, &nowhere);
                if (!target)
                    return false;
                uint32_t value = nowhere ? 0 : target->value;
                // An ABS32 word holds an addend: a symbol at 0x00105010 and a stored 8 give
                // 0x00105018. For GLOB_DAT the old content of the word is ignored and replaced by
                // the symbol's address.
                if (type == kRelAbs32)
                    value += uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
                // Written byte by byte, low byte first, so neither the host's byte order nor the
                // alignment of the place matters.
                for (int i = 0; i < 4; ++i)
                    at[i] = static_cast<uint8_t>(value >> (8 * i));
                // The word is already written at this point; what is left out is only the base
                // relocation, which would shift a value that must stay fixed.
                if (nowhere || target->section == kAbsolute)
                    continue;
            }
            relocated.insert(place - options.imageBase);
        }
    }

    // The linker's own relocations, when it kept them (ld -q): every
    // absolute address that the code and data of the objects and libraries
    // hold must move with the library. The dynamic relocations above cover
    // them as the linker made them; a place they miss gets its base
    // relocation here, and an absolute address in a narrower field (which
    // no base relocation can move) is refused.
    for (const SElfSection& table : elf.Sections()) {
        // info names the section that the entries apply to. A kept table whose link or info is out
        // of range is passed over without an error.
        if ((table.flags & kFlagAlloc) || table.type != kRel || table.link >= elf.Sections().size()
            || table.info >= elf.Sections().size())
            continue;
        const SElfSection& target = elf.Sections()[table.info];
        const auto placedHere = [&](const auto& p) { return p.first == &target; };
        if (std::none_of(placed.begin(), placed.end(), placedHere))
            continue; // the relocations of debugging information and the like
        const std::vector<SElfSymbol> symbols = elf.Symbols(elf.Sections()[table.link]);
        for (const SElfRelocation& rel : elf.Relocations(table)) {
            const uint32_t place = rel.place;
            const uint32_t type = rel.type;
            // No symbol: the word holds a constant, not an address.
            if ((!IsAbsoluteWord(type) && !IsAbsolutePart(type)) || rel.symbol == 0)
                continue;
            bool nowhere = false;
            const SElfSymbol* to = elf.Target(symbols, rel, &nowhere);
            if (!to)
                return false;
            // This has to come before the refusal below: a fixed address split over a MOVW/MOVT
            // pair stays right wherever the library is loaded and must not stop the conversion.
            if (nowhere || to->section == kAbsolute)
                continue; // 0 or a fixed address: nothing moves
            if (IsAbsolutePart(type))
                return elf.Fail("the relocation " + RelocationName(type) + " at " + CPeDllWriter::Hex(place) +
                                " in " + target.name + " cannot be expressed in a Windows CE library");
            // The whole word must lie in the section: at address 0x00101000 with size 0x20, the
            // last accepted place is 0x0010101C.
            if (place < target.addr || uint64_t(place) + 4 > uint64_t(target.addr) + target.size
                || target.type == kNoBits)
                return elf.Fail("the relocated place " + CPeDllWriter::Hex(place) + " is not in " + target.name);
            // Only the place is recorded and the word is not touched, because the linker has
            // already resolved it. A place also found by the dynamic pass is absorbed by the set.
            relocated.insert(place - options.imageBase);
        }
    }
    // The set gives each rva once and in ascending order, even when both passes reported the same
    // word.
    out.relocations.assign(relocated.begin(), relocated.end());

    // Exports: the global functions and objects of the dynamic symbol table.
    bool entryFound = false;
    // Exports come from the dynamic table only, but the entry point may be found in either table,
    // and the first match is kept.
    for (const SElfSection& table : elf.Sections()) {
        if (table.type != kDynSym && table.type != kSymTab)
            continue;
        for (const SElfSymbol& s : elf.Symbols(table)) {
            const bool global = s.bind == 1 || s.bind == 2;
            // Catches an undefined global even when no relocation uses it. A weak one passes, as
            // its address counts as 0.
            if (table.type == kDynSym && global && s.section == kUndefined && s.bind == 1 && !s.name.empty())
                return elf.Fail("the library refers to " + s.name +
                                ", which no object defines (a Windows CE library here imports nothing)");
            // The last test keeps value minus imageBase from wrapping in the lines below.
            if (s.section == kUndefined || s.section == kAbsolute || s.name.empty() || s.value < options.imageBase)
                continue;
            // Weak definitions are exported like global ones.
            if (table.type == kDynSym && global && (s.type == 1 || s.type == 2)) // object, function
                out.exports.push_back({s.name, s.value - options.imageBase});
            // The binding is not tested, so a local function can be the entry point. Its value is
            // kept as it stands, with the low bit that ELF sets for a Thumb function: 0x00101235
            // becomes the rva 0x1235.
            if (!entryFound && s.name == options.entry && s.type == 2) {
                out.entryRva = s.value - options.imageBase;
                entryFound = true;
            }
        }
    }
    if (!entryFound)
        return elf.Fail("the entry point " + options.entry + " is not defined");
    *layout = std::move(out);
    return true;
}

// Layout and the writer report through the same error pointer. When Layout fails, the writer is
// not called.
std::vector<uint8_t> CElfToPeDll::Convert(const std::vector<uint8_t>& elf, const SOptions& options, std::string* error)
{
    CPeDllWriter::SLayout layout;
    if (!Layout(elf, options, &layout, error))
        return {};
    return CPeDllWriter::Write(layout, error);
}
