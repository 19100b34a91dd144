#include "transfer/DownloadFile.h"

#include "platform/ByteWriter.h"

#include <unistd.h>

CDownloadFile::~CDownloadFile()
{
    Close();
}

bool CDownloadFile::Create(const std::string& path, uint8_t panelModelCode)
{
    // A file still being made is dropped; one already in place stays.
    m_file.reset();
    m_error.clear();
    m_made = false;
    m_written = false;
    m_path = path;
    m_file = std::make_unique<CFileWriter>(path);
    // A download into this file that the program's end cut short (killed,
    // or the machine stopped) left its unfinished file beside it: it goes.
    if (!m_file->Open(&m_error, true)) {
        m_error = "cannot create the download file " + path + ": " + m_error;
        m_file.reset();
        return false;
    }
    const char code = static_cast<char>(panelModelCode);
    if (!m_file->Write(&code, 1)) {
        m_error = m_file->Error();
        m_file.reset();
        return false;
    }
    return true;
}

bool CDownloadFile::Append(std::span<const uint8_t> frame)
{
    if (!IsOpen()) {
        if (m_error.empty())
            m_error = "the download file " + m_path + " is not open";
        return false;
    }
    CByteWriter w;
    w.U32(static_cast<uint32_t>(frame.size()));
    w.Bytes(frame.data(), frame.size());
    const auto& bytes = w.Buffer();
    if (!m_file->Write(bytes.data(), bytes.size())) {
        m_error = m_file->Error();
        return false;
    }
    return true;
}

bool CDownloadFile::Close()
{
    if (!IsOpen())
        return true;
    std::string why;
    const bool ok = m_file->Commit(&why) && m_error.empty();
    m_file.reset();
    if (!why.empty() && m_error.empty())
        m_error = why;
    m_made = ok;
    m_written = ok;
    return ok;
}

void CDownloadFile::Discard()
{
    // A file being made goes without a trace; one put in place by this
    // object is removed.
    m_file.reset();
    if (m_made)
        ::unlink(m_path.c_str());
    m_made = false;
    m_written = false;
}
