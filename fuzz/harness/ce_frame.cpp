// The receive path of the Windows CE panels' request/reply protocol: every
// command against a panel whose replies are the input (see
// fuzz::AnswerLinkFrom). Line noise must give a failed try, never a crash.
#include "FuzzSupport.h"

#include "transfer/CeProtocol.h"

#include <array>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Init();
    if (size < 1)
        return 0;
    fuzz::AnswerLinkFrom(data + 1, size - 1);
    std::array<uint8_t, 3000> file{};
    for (int step = 0; step < 4; ++step) {
        switch ((data[0] >> (2 * step)) & 3) {
        case 0:
            (void)CeStart();
            (void)CeEnd();
            break;
        case 1: {
            CeInfo info{};
            (void)QueryCeInfo(info);
            CeFileInfo fileInfo{};
            (void)QueryCeFileInfo(fileInfo, "Version.ini");
            break;
        }
        case 2:
            (void)BeginCeFile(uint32_t(file.size()));
            (void)SendCeFileData(file, 0, uint32_t(file.size()));
            (void)EndCeFile();
            break;
        default: {
            std::vector<uint8_t> reply;
            const uint8_t command = CeCommand::Info;
            (void)CeTransact(std::span<const uint8_t>(&command, 1), size % 64 + 1, reply);
            (void)CloseCeFile();
            break;
        }
        }
    }
    return 0;
}
