// The receive path of the normal panels' frames: every command of the
// download and upload sequences against a panel whose replies are the input
// (see fuzz::AnswerLinkFrom), and what the sequences read out of the replies.
#include "FuzzSupport.h"

#include "transfer/PanelCommands.h"
#include "transfer/PanelFrame.h"
#include "transfer/PanelTransact.h"
#include "platform/ByteReader.h"

#include <array>

// Runs four steps of panel commands, each step's group chosen by two bits of the first byte. The
// remaining bytes are the panel's replies, used up in order across the steps, so what one command
// consumes is gone for the next. Results are mostly dropped, because a failed command is an
// acceptable outcome.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Init();
    if (size < 1)
        return 0;
    fuzz::AnswerLinkFrom(data + 1, size - 1);
    // Shared by the steps and not cleared between them, so a later send can carry bytes that an
    // earlier read stored.
    std::array<uint8_t, 2048> block{};
    uint32_t echo = 0;
    for (int step = 0; step < 4; ++step) {
        // Lowest bits come first: 0xE4 runs cases 0, 1, 2 and then default.
        switch ((data[0] >> (2 * step)) & 3) {
        case 0: {
            PanelInfo info{};
            (void)SendConnect();
            (void)QueryPanelInfo(info);
            PanelDeviceInfo device{};
            (void)QueryPanelDeviceInfo(device);
            break;
        }
        case 1: {
            PanelMemoryLayout layout{};
            (void)QueryMemoryLayout(layout);
            PanelMacroLayout macros{};
            (void)QueryMacroLayout(macros);
            break;
        }
        case 2: {
            SourceInfo info{};
            // The reply is decoded only after success, taking nine bytes: one, then two of four.
            if (QuerySourceInfo(info) == DownloadResults::Done) {
                CByteReader r(info.data(), info.size());
                (void)r.U8();
                (void)r.U32();
                (void)r.U32();
            }
            uint8_t answer = 0;
            (void)CheckUploadPassword(0x1234, answer);
            uint32_t replyOffset = 0;
            (void)ReadSourceBlock(0, std::span<uint8_t>(block.data(), 256), &replyOffset);
            break;
        }
        default:
            (void)SendBlockCommand(PanelCommand::HmiImageData, 0, std::span<const uint8_t>(block.data(), 16), &echo);
            (void)SendEchoedBlock(PanelCommand::PictureData, 256, std::span<const uint8_t>(block.data(), 256));
            (void)SendProjectFileBlock(0, std::span<const uint8_t>(block.data(), 8));
            (void)BeginPictureData(100, 100, 0);
            break;
        }
    }
    return 0;
}
