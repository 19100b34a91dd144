/*
 * Puts itself in as the message service and logs each box with the answer given.
 */
#include "platform/MessageRecorder.h"

CMessageRecorder::~CMessageRecorder()
{
    if (m_installed && Installed() == this)
        CMessageService::Install(m_previous);
}

void CMessageRecorder::Install()
{
    CMessageService* previous = CMessageService::Install(this);
    // A repeated Install may get this recorder back; keeping the first service stops the
    // destructor from reinstalling itself.
    if (!m_installed)
        m_previous = previous;
    m_installed = true;
}

int CMessageRecorder::Show(const QString& text, const QString& caption, unsigned type)
{
    int answer = HeadlessAnswer(type);
    if (!m_replies.empty()) {
        answer = m_replies.front();
        m_replies.pop_front();
    }
    m_calls.push_back(SCall{text, caption, type, answer});
    return answer;
}

void CMessageRecorder::Clear()
{
    m_calls.clear();
    m_replies.clear();
}
