/*
 * Passes sheet requests to the service that the shared platform state points to.
 */
#include "platform/PropertySheetService.h"

#include "platform/PlatformState.h"

CPropertySheetService* CPropertySheetService::Install(CPropertySheetService* service)
{
    CPropertySheetService* previous = PlatformState().propertySheetService;
    // The old pointer is read before this line overwrites it, so a caller can put that service
    // back later.
    PlatformState().propertySheetService = service;
    return previous;
}

CPropertySheetService* CPropertySheetService::Installed()
{
    return PlatformState().propertySheetService;
}

bool CPropertySheetService::Show(const SPropertySheetRequest& request)
{
    if (CPropertySheetService* service = PlatformState().propertySheetService)
        return service->Run(request);
    return false;
}
