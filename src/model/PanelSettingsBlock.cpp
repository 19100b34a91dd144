/*
 * Turns the settings block into its fixed little byte form and back. Both directions walk the
 * fields in the same order, so a field moved in one must move in the other.
 */
#include "model/PanelSettingsBlock.h"

#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"

namespace {

// Six 4-byte slots make 24 bytes, from offset 188 up to the scaling mode at 212.
constexpr size_t kObjectSlots = 6;

} // namespace

std::vector<uint8_t> SPanelSettingsBlock::ToBytes() const
{
    CByteWriter w;
    w.U32(sysHeadWord);
    for (uint32_t word : sysParamWords)
        w.U32(word);
    w.U16(sysShortA);
    w.U16(sysShortB);
    w.U32(multiPanelMode);
    slavePort.Write(w);
    mainPort.Write(w);
    expandPort.Write(w);
    w.U32(memory.PFW_Number);
    w.U32(memory.PSW_Visible);
    w.U32(memory.PSW_Invisible);
    w.U32(memory.CACHE_Number);
    w.U32(memory.PSB_Size);
    w.Fill(4 * kObjectSlots);
    w.I32(scalingMode);
    return w.Take();
}

bool SPanelSettingsBlock::FromBytes(const std::vector<uint8_t>& bytes)
{
    if (bytes.size() < kSize)
        return false;
    CByteReader r(bytes);
    // Reading into a copy leaves this block untouched on failure and carries its object pointers
    // through, since the bytes hold none.
    SPanelSettingsBlock b = *this;
    b.sysHeadWord = r.U32();
    for (uint32_t& word : b.sysParamWords)
        word = r.U32();
    b.sysShortA = r.U16();
    b.sysShortB = r.U16();
    b.multiPanelMode = r.U32();
    b.slavePort.Read(r);
    b.mainPort.Read(r);
    b.expandPort.Read(r);
    b.memory.PFW_Number = r.U32();
    b.memory.PSW_Visible = r.U32();
    b.memory.PSW_Invisible = r.U32();
    b.memory.CACHE_Number = r.U32();
    b.memory.PSB_Size = r.U32();
    r.Skip(4 * kObjectSlots);
    b.scalingMode = r.I32();
    if (!r.Ok())
        return false;
    *this = b;
    return true;
}
