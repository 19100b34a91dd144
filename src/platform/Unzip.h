#pragma once

#include "platform/MamaZip.h"

// Extracts the first file of a zip archive, checked against its CRC.
class CUnzip final : public CMamaZip
{
public:
    using CMamaZip::CMamaZip;
    bool SwapSize(const QString& destination) override;
};
