#pragma once

#include "compile/RunDataFile.h"

class CDeviceOut;

// The run-data file's header and register ranges taken from the open
// project; the image and the system block come from the project compiler.

// A device's type: [descript] "DeviceType" of its own ini file, -1 when the
// device or the key is missing, kept in 16 bits as the run-time reads it.
uint16_t RunDataDeviceType(const CDeviceOut& device);
// Fills everything but the image and the system block.
CRunDataFile::Content ProjectRunDataHeader(CRunDataFile::Variant variant, bool online);
