#pragma once

#include "inhouse/GenericDeviceRules.h"
#include "model/IDeviceDownloadLibrary.h"

// The download half of the generic device library (docs/DEVICE_LIBRARY.md):
// a frame's addresses become runs of consecutive register numbers, one poll
// item per run; a read variable's poll reference is the number of the item
// that holds its register and the register's offset in it.
class CGenericDownloadLibrary final : public IDeviceDownloadLibrary
{
public:
    CGenericDownloadLibrary() = default;
    // With rules given directly (tests); InitLibrary then keeps them.
    explicit CGenericDownloadLibrary(CGenericDeviceRules rules);

    void InitLibrary(const std::string& iniPath) override;
    void FrameForm(CDeviceFrameIndex& index) override;
    std::array<uint8_t, 4> DownUnit(const CDeviceFrameIndex& index, int virtualStation, int station,
                                    uint8_t objectType, uint16_t part1, uint16_t part2) override;
    void TerminateLibrary() override {}

    const CGenericDeviceRules& Rules() const { return m_rules; }

private:
    CGenericDeviceRules m_rules;
    bool m_fixedRules = false;
};
