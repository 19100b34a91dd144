/*
 * Cuts the bytes of a serial line into whole requests and judges single ones for callers that
 * already have their bounds. Append fills m_bytes, and Take works from its front: it finds how
 * long the request there must be, waits for that many bytes, checks them, removes them and hands
 * over a copy. The two panel kinds differ mainly in recovery. A normal frame has a start byte to
 * search for, so damage costs one byte at a time, while a Windows CE request has none, so damage
 * empties the buffer.
 */
#include "transfer/sim/PanelRequestStream.h"

#include <algorithm>
#include <cstddef>

#include "transfer/CeProtocol.h"
#include "transfer/PanelFrame.h"

namespace {

// Request payload of a normal panel's command: its fixed length, or one of
// the variable shapes below.
constexpr int BlockShape = -1;       // u32 offset and up to one block
constexpr int ProjectFileShape = -2; // u32 offset, u16 length, that many bytes
constexpr int UnknownShape = -3;

// The result counts only payload bytes, without PanelFrame::Overhead. The shapes are negative so
// that they cannot be mistaken for a length, and callers test for `shape >= 0` first.
int NormalPayload(uint8_t command)
{
    switch (command) {
    case PanelCommand::Connect:
    case PanelCommand::End:
    case PanelCommand::MemoryLayout:
    case PanelCommand::DownloadStart:
    case PanelCommand::EndPictureData:
    case PanelCommand::SourceInfo:
    case PanelCommand::UploadEnd:
    case PanelCommand::MacroLayout:
    case PanelCommand::BeginMacroBinary:
    case PanelCommand::EndMacroBinary:
    case PanelCommand::DataComplete:
    case PanelCommand::BeginProjectFiles:
    case PanelCommand::EndProjectFiles:
        return 0;
    case PanelCommand::DeviceInfo:
    case PanelCommand::PanelInfo:
        return 1;
    case PanelCommand::BeginHmiImage:
    case PanelCommand::BeginDriverImage:
    case PanelCommand::UploadPassword:
    case PanelCommand::SourceData:
        return 4;
    case PanelCommand::RegisterSegment:
        return 8;
    case PanelCommand::BeginPictureData:
        return 13;
    case PanelCommand::HmiImageData:
    case PanelCommand::DriverImageData:
    case PanelCommand::PictureData:
    case PanelCommand::RegisterData:
    case PanelCommand::MacroBinaryData:
        return BlockShape;
    case PanelCommand::ProjectFileData:
        return ProjectFileShape;
    default:
        return UnknownShape;
    }
}

} // namespace

// The checksum runs from the command to the last payload byte. With n = 6 it covers f[1] to f[3],
// is stored in f[4], and f[5] is the end byte. The size test must stay first, because the later
// terms index from the end.
bool CPanelRequestStream::ValidNormalFrame(const uint8_t* f, size_t n)
{
    return n >= PanelFrame::Overhead && f[0] == PanelFrame::Start && f[n - 1] == PanelFrame::End
        && f[n - 2] == FrameChecksum(f + 1, n - 3);
}

bool CPanelRequestStream::ValidCeRequest(const uint8_t* r, size_t n)
{
    return n >= 2 && r[n - 1] == FrameChecksum(r, n - 1);
}

// The checksum is not looked at here. With a block of 2048, a data request passes with 5 to 2052
// payload bytes, so an offset without data fails. For project files the `payload >= 6` test guards
// the reads of frame[6] and frame[7]; the bytes 34 12 there mean 0x1234 = 4660 data bytes and a
// payload of 4666.
bool CPanelRequestStream::HasRequestLength(const std::vector<uint8_t>& frame, size_t block)
{
    if (frame.size() < PanelFrame::Overhead)
        return false;
    const int shape = NormalPayload(frame[1]);
    const size_t payload = frame.size() - PanelFrame::Overhead;
    return shape >= 0               ? payload == static_cast<size_t>(shape)
           : shape == BlockShape      ? payload > 4 && payload <= 4 + block
           : shape == ProjectFileShape ? payload >= 6 && payload == 6u + (frame[6] | (frame[7] << 8))
                                       : false;
}

bool CPanelRequestStream::Take(bool quiet, size_t block,
                               const std::function<void(const std::vector<uint8_t>&)>& handle)
{
    return m_windowsCe ? TakeCe(quiet, handle) : TakeNormal(quiet, block, handle);
}

bool CPanelRequestStream::TakeNormal(bool quiet, size_t block,
                                     const std::function<void(const std::vector<uint8_t>&)>& handle)
{
    for (;;) {
        const auto start = std::find(m_bytes.begin(), m_bytes.end(), PanelFrame::Start);
        // Without a start byte, `start` is the end of the buffer and all of it is dropped as
        // noise.
        m_bytes.erase(m_bytes.begin(), start);
        const size_t size = m_bytes.size();
        if (size < 2)
            return false;
        const int shape = NormalPayload(m_bytes[1]);
        size_t need = 0;
        if (shape >= 0) {
            need = PanelFrame::Overhead + static_cast<size_t>(shape);
        } else if (shape == ProjectFileShape) {
            if (size < 8)
                return false;
            const size_t length = m_bytes[6] | (m_bytes[7] << 8);
            // A false start can show a length of up to 65535. Waiting for that many bytes would
            // hold up the real requests behind it, so anything above a block is rejected at once.
            if (length > block) {
                m_bytes.erase(m_bytes.begin());
                continue;
            }
            need = PanelFrame::Overhead + 6 + length;
        } else if (shape == BlockShape) {
            // No length on the wire: a full block is complete at once; a
            // shorter one once the line has gone quiet.
            const size_t full = PanelFrame::Overhead + 4 + block;
            if (size >= full && ValidNormalFrame(m_bytes.data(), full)) {
                need = full;
            } else if (!quiet) {
                // True makes the caller come back after a short silence with `quiet` set; only
                // then is the rest tried as a shorter block.
                return true;
            } else if (size > PanelFrame::Overhead + 4 && size < full && ValidNormalFrame(m_bytes.data(), size)) {
                need = size;
            } else {
                // Only the start byte goes, since a real frame may begin among the bytes after it.
                m_bytes.erase(m_bytes.begin());
                continue;
            }
        } else {
            m_bytes.erase(m_bytes.begin());
            continue;
        }
        if (size < need)
            return false;
        if (!ValidNormalFrame(m_bytes.data(), need)) {
            m_bytes.erase(m_bytes.begin());
            continue;
        }
        std::vector<uint8_t> frame(m_bytes.begin(), m_bytes.begin() + static_cast<std::ptrdiff_t>(need));
        // The frame leaves the buffer before the handler runs, and the loop then looks for the
        // next one behind it.
        m_bytes.erase(m_bytes.begin(), m_bytes.begin() + static_cast<std::ptrdiff_t>(need));
        handle(frame);
    }
}

bool CPanelRequestStream::TakeCe(bool quiet, const std::function<void(const std::vector<uint8_t>&)>& handle)
{
    while (!m_bytes.empty()) {
        const size_t size = m_bytes.size();
        size_t need = 0;
        switch (m_bytes[0]) {
        case CeCommand::Handshake:
        case CeCommand::Start:
        case CeCommand::End:
        case CeCommand::Info:
        case CeCommand::CloseFile:
        case CeCommand::EndFile:
            need = 2;
            break;
        case CeCommand::BeginFile:
            need = 6;
            break;
        case CeCommand::FileInfo: {
            // The name ends at its zero byte and the checksum follows. For "A.dll" the zero is at
            // index 6, so the request needs 8 bytes.
            const auto nul = std::find(m_bytes.begin() + 1, m_bytes.end(), 0);
            if (nul == m_bytes.end()) {
                // This much without a zero byte is taken as noise, which keeps the buffer from
                // growing without end.
                if (size > 300)
                    m_bytes.clear();
                return false;
            }
            need = static_cast<size_t>(nul - m_bytes.begin()) + 2;
            break;
        }
        case CeCommand::FileData: {
            const size_t full = 1 + 4 + CeCommand::FileBlock + 1;
            if (size >= full && ValidCeRequest(m_bytes.data(), full)) {
                need = full;
            } else if (!quiet) {
                return true;
            } else if (size > 6 && size < full && ValidCeRequest(m_bytes.data(), size)) {
                need = size;
            } else {
                m_bytes.clear();
                return false;
            }
            break;
        }
        default:
            m_bytes.clear();
            return false;
        }
        if (size < need)
            return false;
        if (!ValidCeRequest(m_bytes.data(), need)) {
            // No start byte to find the next request by: drop what is there;
            // the host drains and sends its request again.
            m_bytes.clear();
            return false;
        }
        std::vector<uint8_t> request(m_bytes.begin(), m_bytes.begin() + static_cast<std::ptrdiff_t>(need));
        m_bytes.erase(m_bytes.begin(), m_bytes.begin() + static_cast<std::ptrdiff_t>(need));
        handle(request);
    }
    return false;
}
