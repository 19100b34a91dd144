#pragma once

#include "model/DeviceInfo.h"

// The panel model's own description, from "hmi.ini" in the model's folder
// below "Panel": its registers and bits as address areas.
class CDevicePanel : public CDeviceInfo
{
public:
    // The model RA943 uses the description of the model RA941: the name is
    // changed before it is loaded, and the panel keeps the changed name.
    bool Load(const std::string& name) override;
    std::string GetIniPath() const override;
    // The panel's own firmware file: "<model>.Sys" in the model's folder (the
    // file the download sends as the first part of the HMI firmware).
    std::string GetSysFile() const override;
    std::string GetCustomSection() const override { return "Panel_Model_Name"; }
    const char* GetRootFolder() const override { return "Panel"; }

    // First-field maximum of every area with type number 1 (words), 0 (bits)
    // and 2 (word blocks): the project sets them from its memory layout.
    void SetRegMaxNumber(int n);
    void SetBitMaxNumber(int n);
    void SetRegsMaxNumber(int n);

private:
    void SetMaxNumberOfType(int typeNumber, int n);
};
