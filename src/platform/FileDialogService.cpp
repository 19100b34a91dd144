/*
 * Keeps one replaceable file chooser in the platform state and passes each open request to it.
 */
#include "platform/FileDialogService.h"

#include "platform/PlatformState.h"

CFileDialogService::Chooser CFileDialogService::Install(Chooser chooser)
{
    // Moved out before the slot is overwritten, so the caller can reinstall it.
    Chooser previous = std::move(PlatformState().openFileChooser);
    PlatformState().openFileChooser = std::move(chooser);
    return previous;
}

bool CFileDialogService::IsInstalled() { return static_cast<bool>(PlatformState().openFileChooser); }

QString CFileDialogService::GetOpenFileName(const SRequest& request)
{
    const Chooser& chooser = PlatformState().openFileChooser;
    return chooser ? chooser(request) : QString();
}
