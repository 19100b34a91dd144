#pragma once

#include <string>
#include <vector>

#include "compile/DownloadResult.h"

class CDownloadFile;

// What the transfer worker needs of the running download or upload dialog.
// The dialog implements it with calls queued to the user-interface thread;
// tests implement it with a recorder. The worker never touches widgets.
class ITransferDialog
{
public:
    virtual ~ITransferDialog() = default;

    // The language library's text for a string id; by default the one the
    // application installed for the whole program.
    virtual std::string LoadText(unsigned stringId);
    // Shows a text in the status line; returns once the dialog has taken it.
    virtual void SetStatusText(const std::string& text) = 0;

    virtual void SetProgressRange(int /*low*/, int /*high*/) {}
    virtual void SetProgressPos(int /*pos*/) {}
    virtual void ShowProgress(bool /*show*/) {}
    // How the transfer ended (a DownloadResult code), and the port its link
    // was on (empty when none was found); called just before the result's
    // text is shown.
    virtual void ShowOutcome(DownloadResult /*code*/, const std::string& /*port*/) {}
    // Turns the Cancel button into a Close button with the given caption.
    virtual void SetCloseButton(const std::string& /*caption*/) {}
    // The open download file in download-file mode, null when frames go to a link.
    virtual CDownloadFile* DownloadFile() { return nullptr; }
    // A message box with an OK button, shown by the dialog; returns once closed.
    virtual void ShowMessage(const std::string& /*text*/) {}
    // The compile's warnings (each naming its screen and unit), shown beside
    // the progress while the download goes on; returns at once.
    virtual void ShowCompileWarnings(const std::vector<std::string>& /*warnings*/) {}
    // A note on how the download goes that stays shown to its end (a
    // download again that compiles anew, and why); returns at once.
    virtual void ShowNote(const std::string& /*text*/) {}
    // Whether the program runs in user mode, which shows block-by-block progress texts.
    virtual bool UserMode() const { return false; }
};
