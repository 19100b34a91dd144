#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QFile>
#include <QString>

#include "support/ProgramState.h"
#include "transfer/DownloadFile.h"
#include "transfer/LinkSwitch.h"
#include "transfer/sim/PanelSimulator.h"
#include "transfer/TransferDialog.h"
#include "transfer/TransferState.h"
#include "transfer/UsbTransferLibrary.h"

using Bytes = std::vector<uint8_t>;

// The bytes of the file at `path`; empty when it cannot be read.
inline Bytes ReadAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray b = f.readAll();
    return Bytes(b.begin(), b.end());
}

// Generous limit for detecting a hang; never a speed requirement.
inline constexpr std::chrono::seconds HangLimit{30};

// A transfer's dialog as the transfer sees it: texts are "<id>", everything
// is recorded. `Dialog` is the dialog interface a worker is given.
template <typename Dialog> class CRecordingDialogOf : public Dialog
{
public:
    std::string LoadText(unsigned id) override { return "<" + std::to_string(id) + ">"; }
    void SetStatusText(const std::string& text) override
    {
        std::lock_guard lock(mutex);
        statuses.push_back(text);
    }
    void SetProgressRange(int low, int high) override { progressRanges.emplace_back(low, high); }
    void SetProgressPos(int pos) override { progressPositions.push_back(pos); }
    void ShowProgress(bool show) override { progressShown.push_back(show); }
    void SetCloseButton(const std::string& caption) override { closeCaptions.push_back(caption); }
    CDownloadFile* DownloadFile() override { return downloadFile; }
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    void ShowNote(const std::string& text) override { notes.push_back(text); }
    bool UserMode() const override { return userMode; }

    std::vector<std::string> Statuses()
    {
        std::lock_guard lock(mutex);
        return statuses;
    }
    // The status shown last; empty when there was none.
    std::string LastStatus()
    {
        std::lock_guard lock(mutex);
        return statuses.empty() ? std::string() : statuses.back();
    }

    std::mutex mutex;
    std::vector<std::string> statuses;
    std::vector<std::pair<int, int>> progressRanges;
    std::vector<int> progressPositions;
    std::vector<bool> progressShown;
    std::vector<std::string> closeCaptions;
    std::vector<std::string> messages;
    std::vector<std::string> notes;
    CDownloadFile* downloadFile = nullptr;
    bool userMode = false;
};

using CRecordingDialog = CRecordingDialogOf<ITransferDialog>;

// A USB transfer library whose panel answers from a script: every packet
// written takes the next scripted reply (a frame, sent as one USB packet in
// the 64-byte-first way a device sends it); an empty script means silence.
// Everything written is kept.
class CScriptedUsbLibrary final : public IUsbTransferLibrary
{
public:
    struct Log
    {
        std::vector<Bytes> written;   // payloads (frames) of the packets written
        std::vector<int> readLengths; // lengths asked of each read
        std::vector<int> resets;      // pipes reset
    };

    explicit CScriptedUsbLibrary(std::shared_ptr<Log> log) : m_log(std::move(log)) {}

    void Reply(Bytes frame) { m_script.push_back(std::move(frame)); }
    // A raw transfer for pipe 0, exactly as given (for malformed packets).
    void RawTransfer(Bytes transfer) { m_raw.push_back(std::move(transfer)); }

    int LPC2400_ReadData(int pipe, uint8_t* buffer, int length, int /*timeoutMs*/) override
    {
        m_log->readLengths.push_back(length);
        if (pipe != 0)
            return -1;
        if (m_pending.empty() && !m_raw.empty()) {
            m_pending.push_back(m_raw.front());
            m_raw.pop_front();
        }
        if (m_pending.empty())
            return -1;
        Bytes t = m_pending.front();
        m_pending.pop_front();
        if (static_cast<int>(t.size()) > length)
            return -1;
        std::copy(t.begin(), t.end(), buffer);
        return static_cast<int>(t.size());
    }

    int LPC2400_WriteData(int pipe, const uint8_t* buffer, int length, int /*timeoutMs*/) override
    {
        if (pipe != 1 || length < 2)
            return -1;
        m_log->written.emplace_back(buffer + 2, buffer + length);
        m_pending.clear();
        if (!m_script.empty()) {
            Bytes frame = m_script.front();
            m_script.pop_front();
            if (!frame.empty()) {
                Bytes packet{static_cast<uint8_t>((frame.size() + 2) & 0xFF),
                             static_cast<uint8_t>((frame.size() + 2) >> 8)};
                packet.insert(packet.end(), frame.begin(), frame.end());
                const size_t first = std::min<size_t>(packet.size(), 64);
                m_pending.emplace_back(packet.begin(), packet.begin() + static_cast<std::ptrdiff_t>(first));
                if (packet.size() > first)
                    m_pending.emplace_back(packet.begin() + static_cast<std::ptrdiff_t>(first), packet.end());
            }
        }
        return length;
    }

    int LPC2400_ResetPipe(int pipe) override
    {
        m_log->resets.push_back(pipe);
        return 0;
    }

private:
    std::shared_ptr<Log> m_log;
    std::deque<Bytes> m_script;
    std::deque<Bytes> m_raw;
    std::deque<Bytes> m_pending;
};

// Back to the program-start transfer state (a new link), time-outs a tenth of
// the real ones, downloading with `dialog`.
inline void RestartDownloadState(ITransferDialog& dialog)
{
    ResetTransferState();
    Transfer().timing = STransferTiming{}.Scaled(1, 10);
    Transfer().g_TransferIsDownload = 1;
    Transfer().g_DownloadDialog = &dialog;
}

// For tests whose panel always answers: the pauses a tenth of the real ones,
// the read time-outs the program's own. There a read time-out only catches a
// panel that hangs, and a tenth of it (200 ms) is less than a reply can take
// on a loaded machine, where the simulator's thread may wait that long to run.
inline STransferTiming AnsweringPanelTiming()
{
    const STransferTiming real;
    STransferTiming t = real.Scaled(1, 10);
    t.serialReadPerByteMs = real.serialReadPerByteMs;
    t.readTimeoutMs = real.readTimeoutMs;
    t.longReadTimeoutMs = real.longReadTimeoutMs;
    t.eraseTimeoutPerMiBMs = real.eraseTimeoutPerMiBMs;
    t.usbTransferTimeoutMs = real.usbTransferTimeoutMs;
    return t;
}

// Every test starts from the program-start transfer state with time-outs a
// tenth of the real ones, and leaves it that way.
class LinkTest : public CProgramStateTest
{
protected:
    void SetUp() override
    {
        Transfer().timing = STransferTiming{}.Scaled(1, 10);
        Transfer().g_TransferIsDownload = 1;
        Transfer().g_DownloadDialog = &dialog;
        Transfer().g_UploadDialog = &dialog;
    }

    // Selects the USB link over a scripted panel; returns the script.
    CScriptedUsbLibrary& UseScriptedUsb()
    {
        auto library = std::make_unique<CScriptedUsbLibrary>(usbLog);
        CScriptedUsbLibrary& ref = *library;
        Links().SetUsbLibrary(std::move(library));
        Transfer().g_UsbCapable = 1;
        Transfer().g_UsbInUse = 1;
        return ref;
    }

    // Starts a simulated panel on a pseudo-terminal and opens the serial link to it.
    void OpenSerialTo(CPanelSimulator& sim, uint32_t baud = 57600)
    {
        ASSERT_TRUE(sim.OpenPty()) << sim.Error();
        sim.Start();
        ASSERT_TRUE(OpenLink(sim.PtyPath(), baud, Transfer().timing.readTimeoutMs)) << Links().Serial().Error();
    }

    CRecordingDialog dialog;
    std::shared_ptr<CScriptedUsbLibrary::Log> usbLog = std::make_shared<CScriptedUsbLibrary::Log>();
};

// Runs `fn` on a worker thread, as the transfer does, and fails the test
// instead of hanging when it does not come back.
template <typename Fn>
auto RunOnWorker(Fn fn)
{
    auto future = std::async(std::launch::async, fn);
    if (future.wait_for(HangLimit) != std::future_status::ready) {
        ADD_FAILURE() << "the transfer hung";
        std::abort();
    }
    return future.get();
}
