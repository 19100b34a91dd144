/*
 * Holds the one state object, built on first use; a reset assigns to it in place, so references
 * stay valid.
 */
#include "platform/PlatformState.h"

#include "platform/ChunkHeap.h"
#include "platform/CodePage.h"
#include "platform/FileWriter.h"
#include "platform/IniStore.h"
#include "platform/SkippedFiles.h"

SPlatformState& PlatformState()
{
    static SPlatformState state;
    return state;
}

void ResetPlatformState()
{
    PlatformState() = SPlatformState();
    // Runs after the assignment, so the name passed is the default.
    CCodePage::SetName(PlatformState().codePage);
    CIniStore::Clear();
    CFileWriter::InstallFault({});
    CChunkHeap::SetFailureHook(nullptr);
    CSkippedFiles::Clear();
}
