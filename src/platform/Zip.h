#pragma once

#include "platform/MamaZip.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Packs one file into a zip archive holding it under its own file name.
class CZip final : public CMamaZip
{
public:
    using CMamaZip::CMamaZip;
    bool SwapSize(const QString& destination) override;

    // The zip archive holding `bytes` as the one file `name` (a plain file,
    // read and written by its owner, read by others), made in memory alone:
    // a full disk does not keep it from being made. False with the reason.
    static bool PackBytes(const std::string& name, std::span<const uint8_t> bytes, std::vector<uint8_t>& archive,
                          QString* error = nullptr);
};
