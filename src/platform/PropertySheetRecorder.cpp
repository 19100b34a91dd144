/*
 * Answers sheet requests from queued replies first, then from the handler, and records each one.
 */
#include "platform/PropertySheetRecorder.h"

CPropertySheetRecorder::~CPropertySheetRecorder()
{
    if (m_installed && Installed() == this)
        CPropertySheetService::Install(m_previous);
}

void CPropertySheetRecorder::Install()
{
    CPropertySheetService* previous = CPropertySheetService::Install(this);
    // Kept from the first call only: a repeated call could return this object, and the destructor
    // would then reinstall it.
    if (!m_installed)
        m_previous = previous;
    m_installed = true;
}

bool CPropertySheetRecorder::Run(const SPropertySheetRequest& request)
{
    m_requests.push_back(request);
    if (!m_replies.empty()) {
        const bool applied = m_replies.front();
        m_replies.pop_front();
        return applied;
    }
    return m_user ? m_user(request) : false;
}

void CPropertySheetRecorder::Clear()
{
    m_requests.clear();
    m_replies.clear();
    m_user = nullptr;
}
