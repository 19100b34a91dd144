#pragma once

#include "platform/MessageService.h"

#include <deque>
#include <vector>

// A message service for tests: records every box and answers with the
// replies queued by Reply, in order; with none left it answers as the
// headless default does. Install() puts it in use; the destructor takes it
// out again when it is still the one installed.
class CMessageRecorder final : public CMessageService
{
public:
    struct SCall
    {
        QString text;
        QString caption;
        unsigned type = 0;
        int answer = 0;
    };

    CMessageRecorder() = default;
    CMessageRecorder(const CMessageRecorder&) = delete;
    CMessageRecorder& operator=(const CMessageRecorder&) = delete;
    ~CMessageRecorder() override;

    void Install();
    void Reply(int answer) { m_replies.push_back(answer); }

    int Show(const QString& text, const QString& caption, unsigned type) override;

    const std::vector<SCall>& Calls() const { return m_calls; }
    size_t PendingReplies() const { return m_replies.size(); }
    void Clear();

private:
    std::vector<SCall> m_calls;
    std::deque<int> m_replies;
    CMessageService* m_previous = nullptr;
    bool m_installed = false;
};
