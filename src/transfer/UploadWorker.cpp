#include "transfer/UploadWorker.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <chrono>
#include <cstdio>
#include <exception>
#include <new>

#include "compile/ZipProjectFile.h"
#include "model/AppServices.h"
#include "model/DeviceConfig.h"
#include "platform/ByteReader.h"
#include "platform/FileWriter.h"
#include "transfer/CeProtocol.h"
#include "transfer/LinkDiscovery.h"
#include "transfer/LinkSwitch.h"
#include "transfer/PanelCommands.h"
#include "model/PanelFamily.h"
#include "transfer/TransferResults.h"
#include "transfer/TransferState.h"
#include "transfer/TransferStrings.h"
#include "transfer/UploadDialog.h"

using namespace DownloadResults;

namespace {

namespace Strings {
constexpr unsigned WrongPassword = 58013;
constexpr unsigned NoSource = 58014;
constexpr unsigned CancelQuestion = 58015;
constexpr unsigned Cancelled = 58016;
constexpr unsigned Reading = 58017;
constexpr unsigned Complete = 58018;
} // namespace Strings

std::string Hex(uint32_t v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%x", v);
    return buf;
}

// A block of the project source as the user can count it: its number from 1
// among all, with the byte offset the request names.
std::string SourceBlockName(uint32_t offset, uint32_t blockLength, uint32_t blocks)
{
    return "block " + std::to_string(offset / blockLength + 1) + " of " + std::to_string(blocks) + " (at byte 0x"
           + Hex(offset) + ")";
}

} // namespace

CUploadWorker::CUploadWorker(IUploadDialog& dialog, std::string uploadDir)
    : m_dialog(dialog), m_uploadDir(std::move(uploadDir))
{
}

CUploadWorker::~CUploadWorker()
{
    Join();
}

void CUploadWorker::Start()
{
    STransferState& state = Transfer();
    state.g_LinkAlive = 1;
    state.g_LinkEvent.Set();
    m_thread = std::thread([this] { Run(); });
}

void CUploadWorker::Join()
{
    if (m_thread.joinable())
        m_thread.join();
}

void CUploadWorker::Cancel()
{
    std::lock_guard lock(m_lock);
    Transfer().Cancel();
    Transfer().g_LinkEvent.Set();
}

void CUploadWorker::StopQuietly()
{
    std::lock_guard lock(m_lock);
    Transfer().g_LinkAlive = 0;
}

bool CUploadWorker::WaitFinished(int ms) const
{
    return m_finished.WaitFor(std::chrono::milliseconds(ms));
}

DownloadResult CUploadWorker::Run()
{
    STransferState& state = Transfer();
    state.g_UploadDialog = &m_dialog;
    state.g_TransferIsDownload = 0;
    // Nothing may leave the worker thread: an allocation that fails (or any
    // other exception) ends the upload with a message.
    try {
        m_result = Upload();
    } catch (const std::bad_alloc&) {
        m_result = FinishAfterException("There is not enough memory for the upload.");
    } catch (const std::exception& e) {
        m_result = FinishAfterException(std::string("The upload failed: ") + e.what());
    } catch (...) {
        m_result = FinishAfterException("The upload failed.");
    }
    state.g_UploadDialog = nullptr;
    if (m_result == Done)
        m_dialog.UploadSucceeded(m_projectPath);
    return m_result;
}

DownloadResult CUploadWorker::Upload()
{
    STransferState& state = Transfer();
    const std::string panel = DeviceConfig().g_Panel.GetName();
    if (panel.empty()) {
        // No project open: discovery tries every kind of link.
        state.g_CePanel = 1;
        state.g_UsbCapable = 1;
    } else {
        state.g_CePanel = IsCePanelName(panel) ? 1 : 0;
        state.g_UsbCapable = IsUsbPanelName(panel) ? 1 : 0;
    }

    SetStatusText(m_dialog.LoadText(TransferStrings::OpenLink));
    DownloadResult result = OpenPanelLink();
    if (result != Done)
        return Finish(result);
    if (state.g_CePanel) {
        // A Windows CE panel answered: it leaves its transfer mode, and the
        // upload says why it ends instead of waiting for replies it never sends.
        (void)CeEnd();
        const std::string& port = state.g_LinkPort;
        return Finish(UploadFailed, "The panel" + (port.empty() ? std::string() : " on " + port) + " is a Windows CE panel: "
                                        + kNoCeSource);
    }
    m_linkOpen = true;

    SetStatusText(m_dialog.LoadText(Strings::Reading));
    SourceInfo info{};
    result = QuerySourceInfo(info);
    if (result != Done)
        return Finish(result);
    CByteReader r(info.data(), info.size());
    const uint8_t holds = r.U8();
    const uint32_t flags = r.U32();
    const uint32_t length = r.U32();
    if (!(holds & 1) || !(flags & 1))
        return Finish(NoProjectSource);
    // The length comes from the panel: it sizes an allocation.
    if (length == 0 || length > kMaxSourceLength)
        return Finish(UploadFailed, "The panel reports a project source of " + std::to_string(length)
                                        + " bytes, which cannot be a project.");

    // A refused password is asked for again (the question says it was
    // wrong) until the panel takes one or the user cancels; a panel that
    // locks after wrong tries refuses the request, which ends the upload.
    for (bool again = false; flags & 2; again = true) {
        const std::optional<uint32_t> password = m_dialog.AskPassword(again);
        if (!password)
            return Finish(Cancelled);
        uint8_t answer = 0;
        result = CheckUploadPassword(*password, answer);
        if (result != Done)
            return Finish(result);
        if (answer & 1)
            break;
        SetStatusText(m_dialog.LoadText(Strings::WrongPassword));
    }

    std::vector<uint8_t> archive;
    result = ReadSourceData(archive, length);
    if (result != Done)
        return Finish(result, m_linkFault);

    // Only a project that unpacked is reported as uploaded.
    std::string path;
    std::string error;
    if (!StoreProject(archive, path, error))
        return Finish(UploadFailed, error);
    m_projectPath = path;
    return Finish(Done);
}

DownloadResult CUploadWorker::ReadSourceData(std::vector<uint8_t>& out, uint32_t length)
{
    STransferState& state = Transfer();
    const uint32_t b = state.g_BlockLength;
    if (b == 0)
        return NoReply;
    const uint32_t n = (length + b - 1) / b;
    std::vector<uint8_t> work(size_t(n) * b, 0);
    m_dialog.SetProgressRange(0, static_cast<int>(n));
    m_dialog.ShowProgress(true);
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t offset = i * b;
        // Each reply names the block it carries. A reply for another block
        // is one that came late (a line that was flooded or noisy): the
        // request goes again, and a line that keeps answering for other
        // blocks ends the upload as a link fault, never as data.
        // A burst of noise can also outlast the tries of one request: the
        // block is asked for again once the line has calmed, and a line
        // that keeps giving no valid answer ends the upload naming the link.
        for (int tries = 0;; ++tries) {
            uint32_t answered = offset;
            const DownloadResult result
                = ReadSourceBlock(offset, std::span<uint8_t>(work.data() + offset, b), &answered);
            if (result == NoReply) {
                if (tries + 1 < kBlockTries)
                    continue;
                const std::string& port = state.g_LinkPort;
                m_linkFault = "The link to the panel" + (port.empty() ? std::string() : " on " + port)
                            + " gave no valid answer for " + SourceBlockName(offset, b, n) + " of the project source "
                            + std::to_string(kBlockTries) + " times: the line is disturbed or the panel stopped "
                            + "answering. Nothing was stored; check the cable and the panel and upload again.";
                return NoReply;
            }
            if (result != Done)
                return result;
            if (answered == offset)
                break;
            if (tries + 1 >= kBlockTries) {
                const std::string& port = state.g_LinkPort;
                m_linkFault = "The link to the panel" + (port.empty() ? std::string() : " on " + port)
                            + " delivered the answer for another part of the project source (at byte 0x"
                            + Hex(answered) + " where " + SourceBlockName(offset, b, n) + " was asked for) "
                            + std::to_string(kBlockTries)
                            + " times: the line is disturbed. Nothing was stored; check the cable and upload again.";
                return EchoMismatch;
            }
        }
        m_dialog.SetProgressPos(static_cast<int>(i));
        if (m_dialog.UserMode())
            SetStatusText(m_dialog.LoadText(Strings::Reading) + " (" + Hex(offset) + "/" + Hex(length) + ")");
    }
    out.assign(work.begin(), work.begin() + length);
    return Done;
}

bool CUploadWorker::StoreProject(const std::vector<uint8_t>& archive, std::string& path, std::string& error) const
{
    const QString dir = QFile::decodeName(m_uploadDir.c_str());
    if (!QDir().mkpath(dir)) {
        error = "The upload folder " + m_uploadDir + " cannot be created.";
        return false;
    }
    const QString zip = dir + "/Vexa.zip";
    std::string why;
    if (!CFileWriter::Save(QFile::encodeName(zip).toStdString(), archive, &why)) {
        error = "The uploaded archive cannot be written: " + why;
        return false;
    }
    QString project;
    QString reason;
    const bool unpacked = ZipProjectFile(zip, &project, false, &reason);
    QFile::remove(zip);
    if (!unpacked) {
        error = "The uploaded project source cannot be unpacked: " + reason.toStdString();
        return false;
    }
    path = QFile::encodeName(project).toStdString();
    uint16_t version = 0;
    std::string software;
    why.clear();
    if (!AppServices().PeekProjectVersion(path, version, software, &why)) {
        QFile::remove(project);
        error = "The uploaded project source holds no project file: " + why;
        return false;
    }
    return true;
}

DownloadResult CUploadWorker::FinishAfterException(const std::string& text)
{
    try {
        return Finish(UploadFailed, text);
    } catch (...) {
        // Not even the message could be shown: the dialog still learns the end.
        Transfer().g_LinkAlive = 0;
        m_finished.Set();
        return UploadFailed;
    }
}

DownloadResult CUploadWorker::Finish(DownloadResult code, const std::string& text)
{
    STransferState& state = Transfer();
    if (m_linkOpen) {
        // The panel is told that the upload ends, also after a cancel.
        std::lock_guard lock(m_lock);
        const int alive = state.g_LinkAlive;
        state.g_LinkAlive = 1;
        state.g_LinkEvent.Set();
        (void)SendUploadEnd();
        state.g_LinkAlive = alive;
        m_linkOpen = false;
    }
    CloseLink();

    std::string shown = text;
    if (shown.empty()) {
        switch (code) {
        case Done: shown = m_dialog.LoadText(Strings::Complete); break;
        case Cancelled: shown = m_dialog.LoadText(Strings::Cancelled); break;
        case NoReply: shown = m_dialog.LoadText(TransferStrings::NoReply); break;
        case PasswordRefused: shown = m_dialog.LoadText(Strings::WrongPassword); break;
        case NoProjectSource: shown = m_dialog.LoadText(Strings::NoSource); break;
        case UploadFailed: shown = m_dialog.LoadText(Strings::CancelQuestion); break;
        case NoPort: shown = m_dialog.LoadText(TransferStrings::NoPort); break;
        default: break;
        }
    }
    SetStatusText(shown);
    m_dialog.SetCloseButton(m_dialog.LoadText(TransferStrings::CloseCaption));
    state.g_LinkAlive = 0;
    m_finished.Set();
    return code;
}
