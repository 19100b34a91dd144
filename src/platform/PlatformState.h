#pragma once

#include <functional>
#include <string>

#include <QString>

class CMessageService;
struct SOpenFileRequest;
class CPropertySheetService;

// The platform layer's program-wide state, in one instance. The classes of
// src/platform/ read and change it through their own functions (CAppFolders,
// CCodePage, CMessageService, CPropertySheetService); tests put everything
// back with ResetPlatformState().
struct SPlatformState
{
    std::string programDir;      // set by CAppFolders::SetProgramDir; empty: found at run time
    std::string dataDir;         // set by CAppFolders::SetDataDir; empty: the standard location
    std::string codePage = "GBK"; // the code page of every byte string the files hold
    CMessageService* messageService = nullptr;             // not owned; null: headless answers
    CPropertySheetService* propertySheetService = nullptr; // not owned; null: headless answers
    // The open-file question (CFileDialogService); empty: answered as cancelled.
    std::function<QString(const SOpenFileRequest&)> openFileChooser;
};

SPlatformState& PlatformState();

// Back to the start-up state: no folder overrides, code page GBK, no services
// installed, no cached ini files.
void ResetPlatformState();
