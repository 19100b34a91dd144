/*
 * Enters the generic spec and download libraries in the device library registry as factories, each
 * of which makes a new library object whenever it is called.
 */
#include "inhouse/GenericDeviceLibraries.h"

#include "inhouse/GenericDownloadLibrary.h"
#include "inhouse/GenericSpecLibrary.h"
#include "model/DeviceLibraryRegistry.h"

void InstallGenericDeviceLibraries()
{
    CDeviceLibraryRegistry::RegisterBuiltInSpecLibrary("KvGenSpec", [] { return std::make_unique<CGenericSpecLibrary>(); });
    CDeviceLibraryRegistry::RegisterBuiltInDownloadLibrary("KvGenDown",
                                                           [] { return std::make_unique<CGenericDownloadLibrary>(); });
}
