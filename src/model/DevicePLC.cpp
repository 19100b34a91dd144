/*
 * Saves a device as a length-prefixed ini path, and loads it by cutting the file name off that
 * path and passing the rest to Load.
 */
#include "model/DevicePLC.h"

#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"

std::string CDevicePLC::RecordPath() const
{
    return GetName().empty() ? std::string() : GetName() + "\\" + GetDirName() + ".ini";
}

void CDevicePLC::Save(CByteWriter& w) const
{
    const std::string text = RecordPath();
    if (text.empty()) {
        w.I32(0);
        return;
    }
    // The length includes the zero byte: a path of 9 characters stores 10.
    w.I32(static_cast<int32_t>(text.size() + 1));
    w.Bytes(text);
    w.U8(0);
}

bool CDevicePLC::LoadFromBuffer(CByteReader& r)
{
    const int32_t n = r.I32();
    if (!r.Ok())
        return false;
    if (n == 0)
        return false;
    if (n < 0) {
        r.Fail("device record with a negative path length");
        return false;
    }
    // Checked before the read, so a damaged length cannot request more than the data holds.
    if (!r.CanHold(static_cast<uint64_t>(n), 1))
        return false;
    const std::string text = r.TextField(static_cast<size_t>(n));
    if (!r.Ok())
        return false;
    // "A\B\B.ini" becomes "A\B"; a text without a backslash becomes an empty name.
    const size_t cut = text.find_last_of('\\');
    return Load(cut == std::string::npos ? std::string() : text.substr(0, cut));
}
