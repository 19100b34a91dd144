#pragma once

#include <QDialog>

#include <cstdint>

class QLineEdit;

// Asks for the numeric password of a project before it is uploaded from a
// panel: edit 9338 takes an unsigned 32-bit number; OK "1" refuses anything
// else with a message and keeps the dialog open; Cancel "2".
class CDlgPassword final : public QDialog
{
public:
    // `note`: a line above the entry (object name "PasswordNote"), such as
    // why the password is asked for again; none when empty.
    explicit CDlgPassword(QWidget* parent = nullptr, const QString& note = QString());

    uint32_t Password() const { return m_password; }
    void accept() override;

    // The number typed, or false when the user cancelled.
    static bool AskPassword(uint32_t& password, QWidget* parent = nullptr, const QString& note = QString());
    // The whole text as an unsigned 32-bit number (blanks around it allowed).
    static bool ParsePassword(const QString& text, uint32_t& out);

private:
    uint32_t m_password = 0;
    QLineEdit* m_edit = nullptr;
};
