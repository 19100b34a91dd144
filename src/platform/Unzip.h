#pragma once

#include "platform/MamaZip.h"

// Extracts the first file of a zip archive, checked against its CRC.
class CUnzip final : public CMamaZip
{
public:
    // `maxSize`: a file that unpacks to more bytes is refused (-1: no limit).
    explicit CUnzip(QString source, qint64 maxSize = -1) : CMamaZip(std::move(source)), m_maxSize(maxSize) {}
    bool SwapSize(const QString& destination) override;

private:
    qint64 m_maxSize;
};
