#include "transfer/DownloadFile.h"

#include "platform/ByteWriter.h"

CDownloadFile::~CDownloadFile()
{
    Close();
}

bool CDownloadFile::Create(const std::string& path, uint8_t panelModelCode)
{
    Close();
    m_error.clear();
    m_made = false;
    m_written = false;
    m_path = path;
    m_file.setFileName(QString::fromStdString(path));
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        m_error = "cannot create the download file " + path + ": " + m_file.errorString().toStdString();
        return false;
    }
    m_made = true;
    const char code = static_cast<char>(panelModelCode);
    if (m_file.write(&code, 1) != 1) {
        m_error = "cannot write the download file " + path;
        m_file.close();
        return false;
    }
    return true;
}

bool CDownloadFile::Append(std::span<const uint8_t> frame)
{
    if (!m_file.isOpen()) {
        if (m_error.empty())
            m_error = "the download file " + m_path + " is not open";
        return false;
    }
    CByteWriter w;
    w.U32(static_cast<uint32_t>(frame.size()));
    w.Bytes(frame.data(), frame.size());
    const auto& bytes = w.Buffer();
    const qint64 n = m_file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    if (n != static_cast<qint64>(bytes.size())) {
        m_error = "cannot write the download file: " + m_file.errorString().toStdString();
        return false;
    }
    return true;
}

bool CDownloadFile::Close()
{
    if (!m_file.isOpen())
        return true;
    bool ok = m_file.flush();
    m_file.close();
    ok = ok && m_file.error() == QFileDevice::NoError;
    if (!ok && m_error.empty())
        m_error = "cannot write the download file " + m_path + ": " + m_file.errorString().toStdString();
    m_written = ok && m_error.empty();
    return ok;
}

void CDownloadFile::Discard()
{
    Close();
    m_written = false;
    if (m_made)
        m_file.remove();
    m_made = false;
}
