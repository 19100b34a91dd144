/*
 * Turns a finished image back into header words and numbered screen and window bodies. Read first
 * has the length and checksum verified, then walks the header to the root record, turns the
 * section addresses into offsets, and cuts each table's bodies out as copies. Screen and Window
 * search what the last Read stored, so they find nothing before one.
 */
#include "compile/DownloadImageReader.h"

#include "compile/DownloadImage.h"
#include "platform/ByteReader.h"

namespace {

// The root's sections this reader knows: screens and windows.
constexpr size_t kScreenSection = 0;
constexpr size_t kWindowSection = 1;
// No compile hangs more sections under the root.
constexpr size_t kMaxRootChildren = 16;

bool FailImageRead(std::string* error, const std::string& why)
{
    if (error)
        *error = "The download image cannot be read: " + why;
    return false;
}

// One 6-byte child header of the root: the entry count of its section and the section's start,
// already converted from a panel address to an image offset.
struct SChild
{
    uint16_t count = 0;
    size_t offset = 0;
};

} // namespace

bool CDownloadImageReader::Read(const std::vector<uint8_t>& image, uint32_t base, bool pcLayout, std::string* error)
{
    // Emptied first because readTable appends its entries and then fills the bodies by index from
    // 0.
    screens.clear();
    windows.clear();
    if (!DownloadImage::Verify(image, error))
        return false;
    CByteReader r(image);
    r.Seek(DownloadImage::kReservedEnd);
    if (!pcLayout) {
        sourceFlags = r.U32();
        if (sourceFlags & 1) {
            if (sourceFlags & 2)
                r.Skip(4);
            const uint32_t zip = r.U32();
            if (!r.Skip(zip))
                return FailImageRead(error, "its project source runs past its end");
        }
    }
    dataAreaWord = r.U32();
    featureWord = r.U32();
    if (!r.Ok())
        return FailImageRead(error, "it ends inside its header");
    const size_t root = r.Pos();
    // An address in the image to an offset; false when it lies outside.
    const auto offsetOf = [&](uint32_t address, size_t& offset) {
        // The order matters: below base the unsigned subtraction would wrap. An offset equal to
        // the image size passes, so an empty section or body may lie at the very end.
        if (address < base || address - base > image.size())
            return false;
        offset = address - base;
        return true;
    };

    // The root record has no bytes of its own; its first child lies right
    // behind the 6-byte child headers, which gives their number.
    std::vector<SChild> children;
    r.Seek(root);
    r.U16();
    size_t first = 0;
    // With root at 80 and the first child at 110, the 30 bytes between them are 5 headers. Fewer
    // than 2 would leave no window section for the reads below.
    if (!r.Ok() || !offsetOf(r.U32(), first) || first <= root || (first - root) % 6 != 0
        || (first - root) / 6 < 2 || (first - root) / 6 > kMaxRootChildren)
        return FailImageRead(error, "its root record is not the compiler's");
    r.Seek(root);
    for (size_t i = 0; i < (first - root) / 6; ++i) {
        SChild c;
        c.count = r.U16();
        // Offsets may repeat (an empty section) but not fall, so that end minus start in readTable
        // cannot go negative.
        if (!offsetOf(r.U32(), c.offset) || (!children.empty() && c.offset < children.back().offset))
            return FailImageRead(error, "a section address lies outside the image");
        children.push_back(c);
    }

    // A table of `entryBytes`-byte entries, each followed by the address of
    // its body; a body ends where the next one (or the next section) begins.
    const auto readTable = [&](size_t section, size_t entryBytes, std::vector<SScreen>& out) {
        const SChild& table = children[section];
        const size_t end = section + 1 < children.size() ? children[section + 1].offset : image.size();
        const size_t stride = entryBytes + 4;
        // Dividing keeps the test free of overflow: 20 bytes at a stride of 6 hold at most 3
        // entries.
        if (table.count > (end - table.offset) / stride)
            return FailImageRead(error, "a section holds more entries than its bytes");
        std::vector<size_t> starts;
        for (size_t i = 0; i < table.count; ++i) {
            CByteReader e(image.data() + table.offset + i * stride, stride);
            SScreen s;
            s.number = e.U16();
            if (entryBytes > 2) {
                s.width = e.U16();
                s.height = e.U16();
                s.display = e.U8();
            }
            e.Seek(entryBytes);
            size_t at = 0;
            // Bodies start behind the whole table and in rising order, which makes each start and
            // stop below a valid range.
            if (!offsetOf(e.U32(), at) || at < table.offset + table.count * stride || at > end
                || (!starts.empty() && at < starts.back()))
                return FailImageRead(error, "a screen's address lies outside its section");
            starts.push_back(at);
            out.push_back(std::move(s));
        }
        for (size_t i = 0; i < out.size(); ++i) {
            // The last body runs to the section's end, so it also takes any padding there.
            const size_t stop = i + 1 < starts.size() ? starts[i + 1] : end;
            out[i].body.assign(image.begin() + std::ptrdiff_t(starts[i]), image.begin() + std::ptrdiff_t(stop));
        }
        return true;
    };
    return readTable(kScreenSection, 2, screens) && readTable(kWindowSection, 7, windows);
}

// The first match wins when a number repeats; the pointer holds only until the next Read or change
// of the list.
const CDownloadImageReader::SScreen* CDownloadImageReader::Screen(uint16_t number) const
{
    for (const SScreen& s : screens)
        if (s.number == number)
            return &s;
    return nullptr;
}

const CDownloadImageReader::SScreen* CDownloadImageReader::Window(uint16_t number) const
{
    for (const SScreen& s : windows)
        if (s.number == number)
            return &s;
    return nullptr;
}
