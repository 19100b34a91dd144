#pragma once

#include "platform/ui/PropertyPage.h"
#include "units/actions/FilePageSetups.h"

class QLabel;
class QLineEdit;

// The page of file operations A and B: the two paths (edits 1018, 1019),
// Option (1017), Option2 (9471) and, for A only, the extra option (edit 9550
// with its label 9551). A path longer than the panel's 255 bytes is refused.
class CPageOptFile final : public CPropertyPage
{
public:
    static constexpr unsigned kDialogId = 133;

    explicit CPageOptFile(const SPageOptFileSetup& setup, QWidget* parent = nullptr);

    void OnInitDialog() override;
    bool OnApply() override;

private:
    SPageOptFileSetup m_setup;
    QLineEdit* m_first = nullptr;
    QLineEdit* m_second = nullptr;
    QLineEdit* m_option = nullptr;
    QLineEdit* m_option2 = nullptr;
    QLineEdit* m_extra = nullptr;
    QLabel* m_extraLabel = nullptr;
};

// The copy-file action's page: three paths (edits 1014, 1015, 1016),
// Option (1017), Option2 (9471) and the copy option (9549).
class CPageCopyFile final : public CPropertyPage
{
public:
    static constexpr unsigned kDialogId = 132;

    explicit CPageCopyFile(const SPageCopyFileSetup& setup, QWidget* parent = nullptr);

    void OnInitDialog() override;
    bool OnApply() override;

private:
    SPageCopyFileSetup m_setup;
    QLineEdit* m_first = nullptr;
    QLineEdit* m_second = nullptr;
    QLineEdit* m_third = nullptr;
    QLineEdit* m_option = nullptr;
    QLineEdit* m_option2 = nullptr;
    QLineEdit* m_copyOption = nullptr;
};

// An edit of a stored byte text, named by its control id, showing the text
// whole; typing marks the page modified.
QLineEdit* ByteTextEdit(CPropertyPage* page, const char* id, const std::string& text);
// Reads the edit's text into `into` (the bytes it showed) in the project's
// code page, at most `most` bytes; false after the message that refuses it.
bool ReadByteText(QLineEdit* edit, std::string& into, size_t most);
