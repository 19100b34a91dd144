#pragma once

#include "platform/MamaZip.h"

// Packs one file into a zip archive holding it under its own file name.
class CZip final : public CMamaZip
{
public:
    using CMamaZip::CMamaZip;
    bool SwapSize(const QString& destination) override;
};
