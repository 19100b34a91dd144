#pragma once

#include <QDialog>

#include <string>

class QLineEdit;

// A one-line text entry (edit 1000; OK "1", Cancel "2") for renaming units
// and named items. Empty and repeated names are the caller's to accept.
class CDlgEdit final : public QDialog
{
public:
    explicit CDlgEdit(QWidget* parent = nullptr);

    void SetText(const QString& text);
    QString Text() const;

    // Shows the dialog prefilled with `text` (bytes of the model's code
    // page) and stores the edited text there on OK. True for OK.
    static bool EditText(std::string& text, QWidget* parent = nullptr);

private:
    QLineEdit* m_text = nullptr;
};
