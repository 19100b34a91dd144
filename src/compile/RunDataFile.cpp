/*
 * Writes, measures and reads back the run-data file. Write runs Check first, then puts out header,
 * image, system block and register ranges in that order; Size reuses the same header and range
 * writers, and Read walks the same layout. The file stores neither the image length nor a mark for
 * the expansion-port field, so Read depends on its caller for both. Counts and lengths found in
 * the file are tested against the bytes left before they are used.
 */
#include "compile/RunDataFile.h"

#include <algorithm>

#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"

namespace {

// Always returns false, so a caller can store the reason and leave in one statement; `error` may
// be null.
bool Refuse(std::string* error, const std::string& why)
{
    if (error)
        *error = why;
    return false;
}

} // namespace

std::string CRunDataFile::Check(const Content& content)
{
    if (content.systemBlock.size() != kSystemBlockSize)
        return "the system block has " + std::to_string(content.systemBlock.size()) + " bytes instead of 512";
    // The order test comes first because the word count would wrap for a reversed range. The count
    // is taken in 64 bits: 0 to 0xFFFFFFFF is 4294967296 words, which would become 0 in 32 bits.
    for (const PfwRange& range : content.ranges) {
        if (range.last < range.first)
            return "a register range ends before it begins (" + std::to_string(range.first) + " to "
                   + std::to_string(range.last) + ")";
        // The run-time reads exactly last - first + 1 words; a list of another
        // length would shift everything after it.
        if (range.values.size() != uint64_t(range.last) - range.first + 1)
            return "a register range from word " + std::to_string(range.first) + " has "
                   + std::to_string(range.values.size()) + " values for "
                   + std::to_string(uint64_t(range.last) - range.first + 1) + " words";
    }
    // A NUL inside a name is refused here because Read rejects such a name too. The Windows CE
    // header carries no network devices, so their names are not tested for it.
    if (content.variant == Variant::Pc)
        for (const NetDevice& device : content.netDevices)
            if (device.netName.size() > kMaxNetName || device.netName.find('\0') != std::string::npos)
                return "the net name \"" + device.netName + "\" does not fit the run-time";
    return std::string();
}

void CRunDataFile::WriteHeader(CByteWriter& w, const Content& content)
{
    if (content.variant == Variant::WindowsCe) {
        w.Bytes(kCeMagic, kCeMagicSize);
        w.U16(content.mainDeviceType);
        w.U16(content.slaveDeviceType);
        return;
    }
    w.Bytes(kPcMagic, kPcMagicSize);
    w.U8(content.online);
    w.U16(content.panelModelCode);
    w.U16(content.mainDeviceType);
    w.U16(content.slaveDeviceType);
    // Nothing in the file tells whether this field is there; reading with the wrong flag shifts
    // everything after it by two bytes.
    if (content.hasExpansionPort)
        w.U16(content.expandDeviceType);
    w.U16(static_cast<uint16_t>(content.netDevices.size()));
    for (const NetDevice& device : content.netDevices) {
        w.U16(device.type);
        w.Bytes(device.netId.data(), device.netId.size());
        // The stored length counts the closing NUL: "PLC" is written as length 4, three letters
        // and a zero byte.
        w.U32(static_cast<uint32_t>(device.netName.size() + 1));
        w.Bytes(device.netName);
        w.U8(0);
    }
    w.U32(content.remoteIp);
    w.U32(content.remotePort);
}

void CRunDataFile::WriteRanges(CByteWriter& w, const std::vector<PfwRange>& ranges)
{
    w.U32(static_cast<uint32_t>(ranges.size()));
    for (const PfwRange& range : ranges) {
        // No value count is written: a reader derives it from the two bounds, so 10 to 12 must be
        // followed by exactly three words.
        w.U32(range.first);
        w.U32(range.last);
        for (uint16_t value : range.values)
            w.U16(value);
    }
}

bool CRunDataFile::Write(CByteWriter& w, const Content& content, std::string* error)
{
    const std::string why = Check(content);
    if (!why.empty())
        return Refuse(error, why);
    // The header stores the device count in 16 bits. Like Check, this test comes before the first
    // byte, so a refusal leaves the writer untouched.
    if (content.variant == Variant::Pc && content.netDevices.size() > 0xFFFF)
        return Refuse(error, "too many network devices");
    WriteHeader(w, content);
    w.Bytes(content.image.data(), content.image.size());
    w.Bytes(content.systemBlock.data(), content.systemBlock.size());
    WriteRanges(w, content.ranges);
    return true;
}

std::vector<uint8_t> CRunDataFile::ToBytes(const Content& content, std::string* error)
{
    CByteWriter w;
    // An empty result means refusal, since a written file holds at least its magic.
    if (!Write(w, content, error))
        return {};
    return w.Take();
}

uint64_t CRunDataFile::Size(const Content& content)
{
    // Running the real writers keeps the size in step with the layout; the image and system block
    // are added by length alone. Content is not checked here.
    CByteWriter counter = CByteWriter::Counter();
    WriteHeader(counter, content);
    WriteRanges(counter, content.ranges);
    return counter.Size() + content.image.size() + content.systemBlock.size();
}

bool CRunDataFile::Read(const std::vector<uint8_t>& bytes, Variant variant, size_t imageLength,
                        bool hasExpansionPort, Content& out, std::string* error)
{
    // Everything is read into a local, so `out` keeps its old content when any step fails.
    Content c;
    c.variant = variant;
    CByteReader r(bytes);
    const bool ce = variant == Variant::WindowsCe;
    const std::string magic = r.String(ce ? kCeMagicSize : kPcMagicSize);
    // The explicit length makes the NUL that belongs to the Windows CE magic part of the
    // comparison.
    if (!r.Ok() || magic != std::string(ce ? kCeMagic : kPcMagic, ce ? kCeMagicSize : kPcMagicSize))
        return Refuse(error, "not a run-data file");
    if (!ce) {
        c.online = r.U8();
        c.panelModelCode = r.U16();
    }
    c.mainDeviceType = r.U16();
    c.slaveDeviceType = r.U16();
    if (!ce) {
        c.hasExpansionPort = hasExpansionPort;
        if (hasExpansionPort)
            c.expandDeviceType = r.U16();
        const uint16_t count = r.U16();
        // Type, net id and name length at least.
        if (!r.CanHold(count, 2 + 17 + 4))
            return Refuse(error, "the run-data file ends inside its network devices");
        for (uint16_t i = 0; i < count; ++i) {
            NetDevice device;
            device.type = r.U16();
            r.Bytes(device.netId.data(), device.netId.size());
            const uint32_t length = r.U32();
            // Zero is refused because `length - 1` below would wrap. The largest length accepted
            // is 128: 127 characters and the NUL.
            if (!r.Ok() || length == 0 || length > kMaxNetName + 1 || !r.CanHold(length, 1))
                return Refuse(error, "a network device's name is damaged");
            device.netName = r.String(length - 1);
            if (r.U8() != 0 || device.netName.find('\0') != std::string::npos)
                return Refuse(error, "a network device's name is damaged");
            c.netDevices.push_back(std::move(device));
        }
        c.remoteIp = r.U32();
        c.remotePort = r.U32();
    }
    if (!r.Ok() || !r.CanHold(imageLength, 1))
        return Refuse(error, "the run-data file ends before its image");
    c.image = r.ByteRun(imageLength);
    c.systemBlock = r.ByteRun(kSystemBlockSize);
    const uint32_t rangeCount = r.U32();
    // The smallest range takes 10 bytes: two 4-byte bounds and one 2-byte value, as a range holds
    // at least one word.
    if (!r.Ok() || !r.CanHold(rangeCount, 10))
        return Refuse(error, "the run-data file ends inside its system block or register ranges");
    for (uint32_t i = 0; i < rangeCount; ++i) {
        PfwRange range;
        range.first = r.U32();
        range.last = r.U32();
        if (!r.Ok() || range.last < range.first)
            return Refuse(error, "a register range is damaged");
        const uint64_t words = uint64_t(range.last) - range.first + 1;
        // Tested before the resize, so damaged bounds cannot ask for gigabytes of memory.
        if (!r.CanHold(words, 2))
            return Refuse(error, "the run-data file ends inside a register range");
        range.values.resize(static_cast<size_t>(words));
        for (uint16_t& value : range.values)
            value = r.U16();
        c.ranges.push_back(std::move(range));
    }
    if (!r.Ok())
        return Refuse(error, "the run-data file is truncated");
    if (!r.AtEnd())
        return Refuse(error, "the run-data file has bytes after its register ranges");
    out = std::move(c);
    return true;
}
