#pragma once

#include "platform/MessageBoxCodes.h"

#include <QString>

// The seam through which code without widgets shows a message box or asks a
// question. The user interface installs its implementation at start-up;
// tests install a CMessageRecorder. With nothing installed (tools, headless
// runs) every box is written to the log and answered with HeadlessAnswer:
// the answer that goes on without changing or losing anything (No rather
// than Yes, Cancel rather than OK), so an unattended run never overwrites,
// deletes or discards on its own.
// Message boxes belong to the user-interface thread; a worker thread asks
// through its dialog instead.
class CMessageService
{
public:
    virtual ~CMessageService() = default;

    // Shows `text` with the buttons and icon of `type` (MB_* flags) and
    // returns the button pressed (IDOK, IDCANCEL, IDYES, IDNO, ...). An empty
    // caption stands for the program's name.
    virtual int Show(const QString& text, const QString& caption, unsigned type) = 0;

    // Makes `service` (not owned; null for the headless answers) the one in
    // use and returns the one it replaces.
    static CMessageService* Install(CMessageService* service);
    static CMessageService* Installed();

    // Shows a box through the installed service.
    static int MessageBox(const QString& text, unsigned type = MB_OK, const QString& caption = QString());

    // OK for MB_OK, IDCANCEL for boxes with a Cancel button, IDNO for
    // Yes/No, IDABORT for Abort/Retry/Ignore.
    static int HeadlessAnswer(unsigned type);
};
