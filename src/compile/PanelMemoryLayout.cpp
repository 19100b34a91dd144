/*
 * Checks the memory layout a panel reports and turns both layout records to and from their byte
 * form. Reading only fills the fields, so a caller has to run Check itself before it relies on a
 * memory layout. Each Write puts out its fields in the order the matching Read takes them, and the
 * two must change together.
 */
#include "compile/PanelMemoryLayout.h"

#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"

#include <cstdio>

namespace {

std::string Number(uint32_t v)
{
    // The longest text, "4294967295 (0xFFFFFFFF)", takes 23 characters and the closing zero.
    char text[32];
    std::snprintf(text, sizeof text, "%u (0x%X)", v, v);
    return text;
}

// Returns false in every case, so Check can hand its result straight back; a null `why` only drops
// the text.
bool Refuse(std::string* why, const std::string& text)
{
    if (why)
        *why = "The panel reports a memory layout no panel can have: " + text + ".";
    return false;
}

} // namespace

bool PanelMemoryLayout::Check(std::string* why) const
{
    if (!IsFlashBlockSize(flashBlock))
        return Refuse(why, "the flash block size " + Number(flashBlock) + " is not a power of two from "
                               + std::to_string(kMinFlashBlock) + " bytes to 1 MiB");
    if (imageArea < kMinImageArea || imageArea > kMaxArea)
        return Refuse(why, "the image area size " + Number(imageArea) + " is not from "
                               + std::to_string(kMinImageArea) + " bytes to 256 MiB");
    // The remainder needs a flash block other than 0, which the first test has ensured.
    if (imageBase == 0 || imageBase % flashBlock != 0)
        return Refuse(why, "the image base address " + Number(imageBase)
                               + " is not a flash block boundary above 0");
    // Added in 64 bits, as a 32-bit sum would wrap: 0xFFFFFF00 + 0x100 gives exactly 2^32, which
    // still passes.
    if (uint64_t(imageBase) + imageArea > (uint64_t(1) << 32))
        return Refuse(why, "the image base address " + Number(imageBase) + " with the image area size "
                               + Number(imageArea) + " ends beyond the 32-bit address space");
    if ((flags & ~kKnownFlags) != 0)
        return Refuse(why, "the flags " + Number(flags) + " have bits besides bit 0 set");
    if (dataArea > kMaxArea || dataArea % 2 != 0)
        return Refuse(why, "the data area size " + Number(dataArea)
                               + " is not an even number of bytes up to 256 MiB");
    // With bit 0 set, even a data area of 0 passes.
    if (!(flags & 1) && dataArea < kSystemBlockSize)
        return Refuse(why, "the data area size " + Number(dataArea) + " cannot hold the "
                               + std::to_string(kSystemBlockSize) + "-byte system block");
    return true;
}

PanelMemoryLayout PanelMemoryLayout::Read(CByteReader& r)
{
    PanelMemoryLayout got;
    got.imageBase = r.U32();
    got.flags = r.U8();
    got.imageArea = r.U32();
    got.dataArea = r.U32();
    got.flashBlock = r.U32();
    return got;
}

void PanelMemoryLayout::Write(CByteWriter& w) const
{
    w.U32(imageBase);
    w.U8(flags);
    w.U32(imageArea);
    w.U32(dataArea);
    w.U32(flashBlock);
}

PanelMacroLayout PanelMacroLayout::Read(CByteReader& r)
{
    PanelMacroLayout got;
    got.flashBase = r.U32();
    got.flashSize = r.U32();
    got.ramBase = r.U32();
    got.ramSize = r.U32();
    got.macroTable = r.U32();
    return got;
}

void PanelMacroLayout::Write(CByteWriter& w) const
{
    for (uint32_t v : {flashBase, flashSize, ramBase, ramSize, macroTable})
        w.U32(v);
}
