#pragma once

#include "platform/PropertySheetService.h"

#include <deque>
#include <functional>
#include <vector>

// A property-sheet service for tests: records every request and answers
// with the replies queued by Reply, in order. A handler set with SetUser
// plays the user instead: it gets each request (and so the subject) and
// returns whether the user applied, so a test can change the subject as the
// pages would. With neither, the answer is false (nothing applied).
// Install() puts it in use; the destructor takes it out again when it is
// still the one installed.
class CPropertySheetRecorder final : public CPropertySheetService
{
public:
    using UserFunction = std::function<bool(const SPropertySheetRequest&)>;

    CPropertySheetRecorder() = default;
    CPropertySheetRecorder(const CPropertySheetRecorder&) = delete;
    CPropertySheetRecorder& operator=(const CPropertySheetRecorder&) = delete;
    ~CPropertySheetRecorder() override;

    void Install();
    void Reply(bool applied) { m_replies.push_back(applied); }
    void SetUser(UserFunction user) { m_user = std::move(user); }

    bool Run(const SPropertySheetRequest& request) override;

    const std::vector<SPropertySheetRequest>& Requests() const { return m_requests; }
    void Clear();

private:
    std::vector<SPropertySheetRequest> m_requests;
    std::deque<bool> m_replies;
    UserFunction m_user;
    CPropertySheetService* m_previous = nullptr;
    bool m_installed = false;
};
