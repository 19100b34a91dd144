/*
 * Checks the functions that talk to a panel, from the exact bytes of a request to the values read
 * back from its reply. Most commands run over a serial link to a simulated panel, whose canned
 * content supplies the expected answers and whose record of received data shows what arrived.
 * Scripted USB replies cover the failures a well-behaved panel does not produce, and a socket pair
 * carries the longest USB blocks to the same simulator. The last test needs no link: it looks up
 * memory layouts by panel name.
 */
#include <gtest/gtest.h>

#include <functional>
#include <numeric>

#include "transfer/LinkTestSupport.h"
#include "transfer/PanelCommands.h"
#include "transfer/PanelFrame.h"
#include "transfer/SocketPairUsbTransfer.h"

using namespace DownloadResults;

namespace {

// The panel's canned answers, distinct in every byte so a misplaced field shows.
void FillPanel(CPanelSimulator::Content& c)
{
    for (size_t i = 0; i < c.panelInfo.size(); ++i)
        c.panelInfo[i] = static_cast<uint8_t>(0x80 + i);
    for (size_t i = 0; i < c.deviceInfo.size(); ++i)
        c.deviceInfo[i] = static_cast<uint8_t>(0x10 + i);
    // Expected values are compared with this content and not repeated in the cases, so the numbers
    // may change freely as long as they stay distinguishable.
    c.memoryLayout = {0x01040000, 1, 0xBA000, 0x1234, 0x1000};
    c.macroLayout = {0x11111111, 0x22222222, 0x33333333, 0x44444444, 0x55555555};
    c.sourceInfo = {0x01, 0x03, 0, 0, 0, 0x10, 0x02, 0, 0};
    // The source block case reads 0x100 bytes from offset 0x100, so the source must hold at least
    // 0x200 bytes.
    c.source.resize(0x300);
    for (size_t i = 0; i < c.source.size(); ++i)
        c.source[i] = static_cast<uint8_t>(i * 7);
    // Tied to the password cases: 123456 is 0x0001E240, sent low byte first as 40 E2 01 00. A
    // change here must be made in the accepted case and its request bytes too.
    c.password = 123456;
}

// One command: how to call its builder, the request it must put on the wire,
// and a check of what came back or what the panel received.
struct CommandCase
{
    const char* name;
    std::function<DownloadResult()> call;
    // The whole frame, start byte, checksum and end byte included, written out by hand so that the
    // test does not depend on the frame builder it checks.
    Bytes request;
    // Returns nothing because the ASSERT macros inside it leave by a plain return. A failed ASSERT
    // therefore ends only this check, and the loop goes on to the next case. Null where the
    // request bytes alone are enough.
    std::function<void(const CPanelSimulator&)> check;
};

// Fixture holding a simulated panel that is filled but not connected. Each test picks its own
// link: serial, scripted USB or socket pair.
class PanelCommands : public LinkTest
{
protected:
    // The base fixture is set up first, and the panel is filled before a test can open a link to
    // it, so the first query already finds the canned answers.
    void SetUp() override
    {
        LinkTest::SetUp();
        FillPanel(sim.PanelContent());
    }
    CPanelSimulator sim;
};

TEST_F(PanelCommands, EveryCommandOverASerialLink)
{
    OpenSerialTo(sim);
    PanelInfo info{};
    PanelDeviceInfo device{};
    PanelMemoryLayout layout{};
    PanelMacroLayout macro{};
    SourceInfo source{};
    // Starts at a value that is neither 1 nor 0, so both password checks fail if the call leaves
    // its output unwritten.
    uint8_t passwordAnswer = 0xEE;
    uint8_t wrongPasswordAnswer = 0xEE;
    Bytes sourceBlock(256);
    uint32_t sourceOffset = 0;
    uint32_t echo = 0;
    // A reference to the simulator's own content: the checks compare with what the panel holds,
    // not with a copy taken here.
    const CPanelSimulator::Content& content = sim.PanelContent();

    // Frames read A5, command, payload, checksum, 5A, with numbers low byte first. The checksum is
    // the inverted low byte of the sum of command and payload: for 0x15 with payload 0x01 the sum
    // is 0x16, which gives 0xE9. The start and end bytes are not summed, but the same values
    // inside a payload are: 0x27 + 0xA5 + 0x5A = 0x126, low byte 0x26, checksum 0xD9.
    const std::vector<CommandCase> cases = {
        {"connect", [] { return SendConnect(); }, {0xA5, 0x01, 0xFE, 0x5A}, nullptr},
        {"end", [] { return SendEnd(); }, {0xA5, 0x02, 0xFD, 0x5A}, nullptr},
        {"memory layout", [&] { return QueryMemoryLayout(layout); }, {0xA5, 0x12, 0xED, 0x5A},
         [&](const CPanelSimulator&) { EXPECT_EQ(layout, content.memoryLayout); }},
        {"panel device information", [&] { return QueryPanelDeviceInfo(device); }, {0xA5, 0x15, 0x01, 0xE9, 0x5A},
         [&](const CPanelSimulator&) { EXPECT_EQ(device, content.deviceInfo); }},
        {"panel information", [&] { return QueryPanelInfo(info); }, {0xA5, 0x19, 0x01, 0xE5, 0x5A},
         [&](const CPanelSimulator&) { EXPECT_EQ(info, content.panelInfo); }},
        {"begin HMI image", [] { return BeginHmiImage(0x00012345); },
         {0xA5, 0x21, 0x45, 0x23, 0x01, 0x00, 0x75, 0x5A},
         [](const CPanelSimulator& s) { EXPECT_EQ(s.Contents().hmiLength, 0x00012345u); }},
        {"download start", [] { return SendDownloadStart(); }, {0xA5, 0x22, 0xDD, 0x5A}, nullptr},
        {"HMI image block", [&] { return SendBlockCommand(0x23, 0x100, Bytes{1, 2, 3}, &echo); },
         {0xA5, 0x23, 0x00, 0x01, 0x00, 0x00, 0x01, 0x02, 0x03, 0xD5, 0x5A},
         [&](const CPanelSimulator& s) {
             // The received image reaches to the end of the furthest block: offset 0x100 plus 3
             // bytes is 0x103. The size is asserted first because the iterator arithmetic below
             // needs it.
             const Bytes image = s.Contents().hmiImage;
             ASSERT_EQ(image.size(), 0x103u);
             EXPECT_EQ(Bytes(image.begin() + 0x100, image.end()), (Bytes{1, 2, 3}));
             EXPECT_EQ(echo, 0x100u);
         }},
        {"begin driver image", [] { return BeginDriverImage(0x800); },
         {0xA5, 0x25, 0x00, 0x08, 0x00, 0x00, 0xD2, 0x5A},
         [](const CPanelSimulator& s) { EXPECT_EQ(s.Contents().driverLength, 0x800u); }},
        {"driver image block with frame bytes inside",
         [] { return SendBlockCommand(0x27, 0, Bytes{0xA5, 0x5A}); },
         {0xA5, 0x27, 0x00, 0x00, 0x00, 0x00, 0xA5, 0x5A, 0xD9, 0x5A},
         [](const CPanelSimulator& s) { EXPECT_EQ(s.Contents().driverImage, (Bytes{0xA5, 0x5A})); }},
        {"begin picture data", [] { return BeginPictureData(0x1000, 0x0800, 0x7A0200); },
         {0xA5, 0x31, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x02, 0x7A, 0x00, 0x3A, 0x5A},
         [](const CPanelSimulator& s) {
             // The three arguments differ, so two of them swapped in the request or in the panel
             // would show.
             const auto got = s.Contents();
             EXPECT_EQ(got.pictureImageLength, 0x1000u);
             EXPECT_EQ(got.pictureTransferLength, 0x800u);
             EXPECT_EQ(got.pictureDataArea, 0x7A0200u);
         }},
        {"end picture data", [] { return EndPictureData(); }, {0xA5, 0x32, 0xCD, 0x5A}, nullptr},
        {"picture block, echo checked", [] { return SendEchoedBlock(0x33, 0x200, Bytes{0x10, 0x20}); },
         {0xA5, 0x33, 0x00, 0x02, 0x00, 0x00, 0x10, 0x20, 0x9A, 0x5A},
         [](const CPanelSimulator& s) {
             const Bytes data = s.Contents().pictureData;
             ASSERT_EQ(data.size(), 0x202u);
             EXPECT_EQ(data[0x200], 0x10);
             EXPECT_EQ(data[0x201], 0x20);
         }},
        {"register words", [] { return SendBlockCommand(0x34, 0x01040000, Bytes{0x34, 0x12}); },
         {0xA5, 0x34, 0x00, 0x00, 0x04, 0x01, 0x34, 0x12, 0x80, 0x5A},
         [](const CPanelSimulator& s) {
             // Register blocks are recorded as pairs of address and bytes, since their first
             // number is a panel address such as 0x01040000 and not an offset into an image.
             const auto writes = s.Contents().registerWrites;
             ASSERT_EQ(writes.size(), 1u);
             EXPECT_EQ(writes[0].first, 0x01040000u);
             EXPECT_EQ(writes[0].second, (Bytes{0x34, 0x12}));
         }},
        {"register segment", [] { return BeginRegisterSegment(256, 2048); },
         {0xA5, 0x35, 0x00, 0x01, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0xC1, 0x5A},
         [](const CPanelSimulator& s) {
             const auto segments = s.Contents().registerSegments;
             ASSERT_EQ(segments.size(), 1u);
             EXPECT_EQ(segments[0], (std::pair<uint32_t, uint32_t>(256, 2048)));
         }},
        {"source information", [&] { return QuerySourceInfo(source); }, {0xA5, 0x36, 0xC9, 0x5A},
         [&](const CPanelSimulator&) { EXPECT_EQ(source, content.sourceInfo); }},
        {"upload end", [] { return SendUploadEnd(); }, {0xA5, 0x37, 0xC8, 0x5A}, nullptr},
        {"upload password accepted", [&] { return CheckUploadPassword(123456, passwordAnswer); },
         {0xA5, 0x38, 0x40, 0xE2, 0x01, 0x00, 0xA4, 0x5A},
         [&](const CPanelSimulator&) { EXPECT_EQ(passwordAnswer, 1); }},
        {"upload password refused", [&] { return CheckUploadPassword(0, wrongPasswordAnswer); },
         {0xA5, 0x38, 0x00, 0x00, 0x00, 0x00, 0xC7, 0x5A},
         [&](const CPanelSimulator&) { EXPECT_EQ(wrongPasswordAnswer, 0); }},
        {"source block", [&] { return ReadSourceBlock(0x100, sourceBlock, &sourceOffset); },
         {0xA5, 0x39, 0x00, 0x01, 0x00, 0x00, 0xC5, 0x5A},
         [&](const CPanelSimulator&) {
             EXPECT_EQ(sourceOffset, 0x100u);
             EXPECT_EQ(sourceBlock, Bytes(content.source.begin() + 0x100, content.source.begin() + 0x200));
         }},
        {"macro layout", [&] { return QueryMacroLayout(macro); }, {0xA5, 0x3A, 0xC5, 0x5A},
         [&](const CPanelSimulator&) { EXPECT_EQ(macro, content.macroLayout); }},
        {"begin macro binary", [] { return BeginMacroBinary(); }, {0xA5, 0x3B, 0xC4, 0x5A}, nullptr},
        {"end macro binary", [] { return EndMacroBinary(); }, {0xA5, 0x3C, 0xC3, 0x5A}, nullptr},
        {"macro block, echo checked", [] { return SendEchoedBlock(0x3D, 0x40, Bytes{0xFF}); },
         {0xA5, 0x3D, 0x40, 0x00, 0x00, 0x00, 0xFF, 0x83, 0x5A},
         [](const CPanelSimulator& s) {
             const Bytes m = s.Contents().macroBinary;
             ASSERT_EQ(m.size(), 0x41u);
             EXPECT_EQ(m[0x40], 0xFF);
         }},
        {"data complete", [] { return SendDataComplete(); }, {0xA5, 0x3E, 0xC1, 0x5A}, nullptr},
        {"begin project files", [] { return BeginProjectFiles(); }, {0xA5, 0x48, 0xB7, 0x5A}, nullptr},
        {"end project files", [] { return EndProjectFiles(); }, {0xA5, 0x49, 0xB6, 0x5A}, nullptr},
        {"project file block", [] { return SendProjectFileBlock(0x300, Bytes{7, 8, 9}); },
         {0xA5, 0x4A, 0x00, 0x03, 0x00, 0x00, 0x03, 0x00, 0x07, 0x08, 0x09, 0x97, 0x5A},
         [](const CPanelSimulator& s) {
             // Unlike the other block commands, this one puts a 16-bit byte count (03 00) between
             // the offset and the data. The count must not end up in the stored file, hence 0x300
             // + 3 bytes.
             const Bytes f = s.Contents().projectFiles;
             ASSERT_EQ(f.size(), 0x303u);
             EXPECT_EQ(Bytes(f.begin() + 0x300, f.end()), (Bytes{7, 8, 9}));
         }},
    };

    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The simulator's request list grows through the whole test, so each case counts from
        // where the previous one ended.
        const size_t before = sim.Requests().size();
        EXPECT_EQ(c.call(), Done);
        // Waits until the simulator has recorded the request before it is compared. On a time-out
        // the test stops, as later counts would mean nothing.
        ASSERT_TRUE(sim.WaitForRequests(before + 1, HangLimit));
        const auto requests = sim.Requests();
        ASSERT_EQ(requests.size(), before + 1) << "one request, no retry";
        EXPECT_EQ(requests.back(), c.request);
        if (c.check)
            c.check(sim);
    }
}

TEST_F(PanelCommands, FullSerialBlocksAndTheShorterLast)
{
    OpenSerialTo(sim);
    // Two full blocks of 256 bytes and a rest of 17, 529 in all, sent at offsets 0, 256 and 512.
    Bytes image(256 * 2 + 17);
    std::iota(image.begin(), image.end(), uint8_t{0});
    ASSERT_EQ(BeginPictureData(static_cast<uint32_t>(image.size()), static_cast<uint32_t>(image.size()), 0), Done);
    for (size_t offset = 0; offset < image.size(); offset += 256) {
        // Gives 256, 256 and then 17, so the last block is sent short and not padded; padding
        // would make the received data longer than the image.
        const size_t n = std::min<size_t>(256, image.size() - offset);
        ASSERT_EQ(SendEchoedBlock(0x33, static_cast<uint32_t>(offset), std::span(image).subspan(offset, n)), Done);
    }
    ASSERT_EQ(EndPictureData(), Done);
    EXPECT_EQ(sim.Contents().pictureData, image);
}

TEST_F(PanelCommands, WrongEchoIsACommunicationError)
{
    CScriptedUsbLibrary& usb = UseScriptedUsb();
    // A well-formed reply that echoes offset 0x100 while the block goes to 0x200, so only the echo
    // comparison can reject it.
    usb.Reply(BuildPanelFrame(0x33, Bytes{0x00, 0x01, 0x00, 0x00}));
    EXPECT_EQ(SendEchoedBlock(0x33, 0x200, Bytes{1}), EchoMismatch);
    EXPECT_EQ(usbLog->written.size(), 1u) << "not retried";
}

TEST_F(PanelCommands, OutputsUntouchedOnFailure)
{
    UseScriptedUsb();
    // Recognisable values in every field: a query that cleared or partly filled its output before
    // failing would change them.
    PanelMemoryLayout layout{7, 7, 7, 7, 7};
    EXPECT_EQ(QueryMemoryLayout(layout), NoReply);
    EXPECT_EQ(layout, (PanelMemoryLayout{7, 7, 7, 7, 7}));
    PanelInfo info{};
    info.fill(9);
    EXPECT_EQ(QueryPanelInfo(info), NoReply);
    EXPECT_EQ(info[0], 9);
}

TEST_F(PanelCommands, ReplyOfAnyOtherLengthThan21IsNotAMemoryLayout)
{
    CScriptedUsbLibrary& usb = UseScriptedUsb();
    // A frame adds four bytes to its payload, so these replies are 20, 22 and 21 bytes long. The
    // first two are refused and the request is sent again each time, which makes three writes
    // before the third reply is accepted.
    usb.Reply(BuildPanelFrame(0x12, Bytes(16, 1)));
    usb.Reply(BuildPanelFrame(0x12, Bytes(18, 1)));
    usb.Reply(BuildPanelFrame(0x12, Bytes(17, 1)));
    PanelMemoryLayout layout{};
    EXPECT_EQ(QueryMemoryLayout(layout), Done);
    EXPECT_EQ(usbLog->written.size(), 3u);
    EXPECT_EQ(layout.imageBase, 0x01010101u);
}

TEST_F(PanelCommands, BlockLargerThanTheLargestIsRefusedUnsent)
{
    UseScriptedUsb();
    EXPECT_EQ(SendBlockCommand(0x33, 0, Bytes(PanelFrame::MaxBlock + 1)), NoReply);
    // The read request carries only an offset, so the size of the caller's buffer is what exceeds
    // the limit here.
    Bytes tooBig(PanelFrame::MaxBlock + 1);
    EXPECT_EQ(ReadSourceBlock(0, tooBig), NoReply);
    EXPECT_TRUE(usbLog->written.empty());
}

TEST_F(PanelCommands, UsbLinkCarriesLongRepliesAndFullBlocks)
{
    const int hostEnd = sim.OpenSocketPair();
    ASSERT_GE(hostEnd, 0) << sim.Error();
    sim.Start();
    Links().SetUsbLibrary(std::make_unique<CSocketPairUsbTransfer>(hostEnd));
    Transfer().g_UsbCapable = 1;
    Transfer().g_UsbInUse = 1;
    Transfer().g_BlockLength = 2048;
    ASSERT_TRUE(OpenLink("USB", 57600, 2000));

    PanelDeviceInfo device{};
    ASSERT_EQ(QueryPanelDeviceInfo(device), Done); // 128-byte reply: two transfers
    EXPECT_EQ(device, sim.PanelContent().deviceInfo);

    // Resizing keeps the first 0x300 bytes and fills only the new ones with 0x77. The block read
    // below starts at 2048, past the old end, so it is expected to be 0x77 throughout.
    sim.PanelContent().source.resize(4096, 0x77);
    Bytes block(2048);
    uint32_t offset = 0;
    ASSERT_EQ(ReadSourceBlock(2048, block, &offset), Done); // the longest reply
    EXPECT_EQ(offset, 2048u);
    EXPECT_EQ(block, Bytes(2048, 0x77));

    // One byte more than a full block, so the second transfer carries a single byte at offset
    // 2048.
    Bytes image(2048 + 1);
    std::iota(image.begin(), image.end(), uint8_t{3});
    ASSERT_EQ(SendEchoedBlock(0x33, 0, std::span(image).first(2048)), Done); // the longest request
    ASSERT_EQ(SendEchoedBlock(0x33, 2048, std::span(image).subspan(2048)), Done);
    EXPECT_EQ(sim.Contents().pictureData, image);
}

struct OfflineCase
{
    const char* name;
    PanelMemoryLayout layout;
};

// Needs neither the fixture nor a link, as the layout comes from the panel's name alone.
TEST(OfflineMemoryLayout, FirstMatchingRowOfTheTable)
{
    // The names show how matching works: lower case is accepted (rd85), and a family is found
    // inside longer text (Panel\RA85_RAB24S). RE85 and KV85 differ only in the last field, 0x20000
    // against 0x1000.
    const OfflineCase cases[] = {
        {"rb85-10", {0x01040000, 1, 0xBA000, 0, 0x1000}},
        {"Panel\\RA85_RAB24S", {0x01060000, 1, 0xBA000, 0, 0x1000}},
        {"RC85", {0x01040000, 1, 0xBA000, 0, 0x1000}},
        {"RF85 RF372Q", {0xA0400000, 1, 0x77A000, 0, 0x1000}},
        {"rd85", {0xA0400000, 0, 0x2C00000, 0x78200, 0x1000}},
        {"RE85", {0x718A0000, 0, 0x6760000, 0x7A0200, 0x20000}},
        {"KV85", {0x718A0000, 0, 0x6760000, 0x7A0200, 0x1000}},
        {"", {0x718A0000, 0, 0x6760000, 0x7A0200, 0x1000}},
        // "RAB24S" matters only with the first family.
        {"RE85 RAB24S", {0x718A0000, 0, 0x6760000, 0x7A0200, 0x20000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetOfflineMemoryLayout(c.name), c.layout);
    }
}

} // namespace
