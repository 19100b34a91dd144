/*
 * Passes message boxes to the service pointer kept in the platform state, or logs the box and
 * picks the answer itself when that pointer is null.
 */
#include "platform/MessageService.h"

#include "platform/PlatformState.h"

#include <QtDebug>

CMessageService* CMessageService::Install(CMessageService* service)
{
    CMessageService* previous = PlatformState().messageService;
    PlatformState().messageService = service;
    return previous;
}

CMessageService* CMessageService::Installed()
{
    return PlatformState().messageService;
}

int CMessageService::MessageBox(const QString& text, unsigned type, const QString& caption)
{
    if (CMessageService* service = PlatformState().messageService)
        return service->Show(text, caption, type);
    const int answer = HeadlessAnswer(type);
    qWarning().noquote() << "message box (answered" << answer << "without a user):" << text;
    return answer;
}

int CMessageService::HeadlessAnswer(unsigned type)
{
    // The icon and default-button bits are masked off first: 0x24 (MB_YESNO with MB_ICONQUESTION)
    // becomes 0x4 and gives IDNO.
    switch (type & MB_TYPEMASK) {
    case MB_OK:
        return IDOK;
    case MB_YESNO:
        return IDNO;
    case MB_ABORTRETRYIGNORE:
        return IDABORT;
    default: // MB_OKCANCEL, MB_YESNOCANCEL, MB_RETRYCANCEL and unknown kinds
        return IDCANCEL;
    }
}
