#pragma once

#include <QDialog>

#include <cstddef>
#include <cstdint>
#include <string>

class QLineEdit;

// A one-line text entry (edit 1000; OK "1", Cancel "2") for renaming units
// and named items. Empty and repeated names are the caller's to accept; a
// name longer than its record can hold is refused where it is typed.
class CDlgEdit final : public QDialog
{
public:
    explicit CDlgEdit(QWidget* parent = nullptr);

    void SetText(const QString& text);
    QString Text() const;

    // The most bytes (in the model's code page) the text may have: OK with a
    // longer one, or with characters the code page lacks, says so and keeps
    // the dialog open.
    void SetMaxBytes(size_t maxBytes) { m_maxBytes = maxBytes; }
    // The text's bytes after OK (those it was given when left as shown).
    const std::string& Bytes() const { return m_bytes; }

    // Shows the dialog prefilled with `text` (bytes of the model's code
    // page) and stores the edited text there on OK. True for OK.
    static bool EditText(std::string& text, QWidget* parent = nullptr, size_t maxBytes = SIZE_MAX);

    void accept() override;

private:
    QLineEdit* m_text = nullptr;
    size_t m_maxBytes = SIZE_MAX;
    std::string m_bytes;
};
