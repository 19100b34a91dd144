#pragma once

#include "platform/ui/PropertyPage.h"
#include "units/actions/CodePageSetup.h"

#include <string>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

// The C-code action's page: its title (edit 1000), its code (edit 1097, line
// breaks kept as CR LF), the caret's line counted from 1 (24004) and the
// compiler's messages of the last compile, each by the line of the code it
// concerns. Apply stores title and code and compiles the code; a failed
// compile keeps the sheet open with the messages shown, and so does the
// first compile of a code with warnings (Apply again with the same code
// closes it).
class CPageCode final : public CPropertyPage
{
public:
    static constexpr unsigned kDialogId = 9074;

    explicit CPageCode(const SPageCodeSetup& setup, QWidget* parent = nullptr);

    void OnInitDialog() override;
    bool OnApply() override;

private:
    SPageCodeSetup m_setup;
    QLineEdit* m_title = nullptr;
    QPlainTextEdit* m_code = nullptr;
    QLabel* m_line = nullptr;
    QPlainTextEdit* m_messages = nullptr;
    // The code whose warnings were shown last.
    std::string m_warnedCode;
};
