#pragma once

#include "model/UnitAct.h"
#include "units/actions/ComsendPageSetup.h"

#include <string>

// Sends bytes out of one of the panel's serial ports. The port is the
// operand (0 is COM1); the send text is one line whose comma-separated items
// are bytes in hexadecimal ("0x41") or characters. The project keeps the
// text; the download record carries the bytes it stands for (at most 255).
class CUnitActComsend final : public CUnitLayouts<CUnitActComsend, CUnitAct>
{
public:
    static constexpr uint32_t kTypeKey = 32785;
    static constexpr uint8_t kDownloadTypeCode = 0x4C;
    static constexpr uint16_t kKindVersion = 0;
    static constexpr int kTypeNameId = 410;
    static constexpr int kPortNameId = 57888;
    static constexpr int kTextNameId = 57889;
    static constexpr size_t kMaxBytes = 255;
    // The project record counts the text and its zero in 16 bits.
    static constexpr size_t kMaxText = 0xFFFE;

    CUnitActComsend() { m_operand = 1; }

    uint32_t GetTypeKey() const override { return kTypeKey; }
    std::string GetTypeName() const override;

    // The byte string of the send text: the number of bytes; with `out` (room
    // for kMaxBytes) also the bytes.
    int ParseByteText(uint8_t* out) const;
    static int ParseByteText(const std::string& text, uint8_t* out);

    // Version 0, the text with its zero after a 16-bit length that counts
    // the zero, the text binding. A text longer than kMaxText is refused.
    static CUnitRecordLayout<CUnitActComsend> Record();
    // Port (8-bit) and its binding when dynamic, byte count and bytes, the
    // text binding when dynamic. The size counts both bindings even when the
    // record is not dynamic (two zero bytes after the record).
    void WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx) override;
    // The port, and the send text with its binding; a constant text folds
    // into the send text one character per item.
    static CUnitFieldTable<CUnitActComsend> Fields();
    // The text to send and the port.
    static CUnitPageExchange<CUnitActComsend, SPageComsendSetup> Page();
    bool ShowPropertyDialog(CWnd* parent) override;

    // A text source's characters as items of their own: a comma between
    // every two neighbouring characters.
    static std::string SplitIntoItems(const std::string& text);

    std::string m_sendText;
    CUnitBinding m_bindText;
};
