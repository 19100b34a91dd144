#include "compile/SystemBlock.h"

#include "model/DownEncoders.h"
#include "model/PanelSettingsBlock.h"
#include "platform/ByteWriter.h"

namespace {

// The panel's codes for the serial settings. A value without a code of its
// own shares one: data bits that of 8, stop bits that of 0, parity that of 2.
uint16_t DataBitsCode(int32_t bits)
{
    switch (bits) {
    case 5:
        return 3;
    case 6:
        return 2;
    case 7:
        return 1;
    default:
        return 0;
    }
}

uint16_t StopBitsCode(int32_t stop)
{
    switch (stop) {
    case 1:
        return 1;
    case 2:
        return 0;
    default:
        return 2;
    }
}

uint16_t ParityCode(int32_t parity)
{
    switch (parity) {
    case 0:
        return 0;
    case 1:
        return 1;
    default:
        return 2;
    }
}

void WritePortGroup(CByteWriter& w, size_t at, const SystemBlockInput::Port& p)
{
    w.Seek(at);
    w.U16(uint16_t(p.BaudRate / 100));
    w.U16(DataBitsCode(p.DataBits));
    w.U16(StopBitsCode(p.StopBits));
    w.U16(ParityCode(p.Parity));
    w.U16(uint16_t(p.StationNo));
    w.U16(uint16_t(p.WaitTime));
    w.U16(uint16_t((p.IsSend != 0 ? 1 : 0) + (p.ExchangeWord != 0 ? 2 : 0)));
    w.U16(uint16_t(p.Retry));
    // The panel takes a fixed receive time-out; the port's own is not sent.
    w.U16(1000);
    w.U16(0);
}

} // namespace

std::vector<uint8_t> BuildSystemBlock(const SystemBlockInput& input, const PanelFormat& panel)
{
    CByteWriter w;
    w.Fill(kSystemBlockSize);
    const SystemBlockInput::Settings& s = input.settings;
    const SystemBlockInput::Memory& m = input.memory;

    w.Seek(2);
    // The head word in the 16 bits the settings dialog lets the user type.
    static_assert(SPanelSettingsBlock::kHeadWordMax == 0xFFFF);
    w.U16(uint16_t(s.field1));
    WriteDownColor(w, s.BackGround, panel);
    w.Seek(20);
    w.U16(s.field3);
    w.U16(s.field4);
    w.U16(uint16_t(s.field9));
    w.U16(uint16_t(1 | (s.field8 != 0 ? 2 : 0)));
    w.Seek(30);
    w.U32(m.PSB_Number);
    w.U32(m.PSW_Visible + m.PSW_Invisible);
    w.U16(uint16_t(m.CACHE_Number));

    if (input.slavePort)
        WritePortGroup(w, 40, *input.slavePort);
    if (input.mainPort)
        WritePortGroup(w, 60, *input.mainPort);
    if (input.hasExpansionPort && input.expandPort)
        WritePortGroup(w, 80, *input.expandPort);

    w.Seek(120);
    for (uint32_t v : s.field2)
        w.U32(v);
    w.Seek(200);
    w.U16(100);
    w.Seek(204);
    // Seconds, rounded up, counted without overflow.
    w.U16(uint16_t((uint64_t(input.timeSettingMs) + 999) / 1000));
    return w.Take();
}
