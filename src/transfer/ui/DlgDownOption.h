#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;

// Asked before a download that carries the project source: whether a later
// upload of that source needs a password (check box 1254) and which number
// it is (edit 9338, usable only while the box is checked). OK (1) stores both
// in the project's settings; a number that is not an unsigned 32-bit value
// is refused with a message and the dialog stays open. The number is hidden as
// it is typed, so it is asked twice (edit "PasswordConfirm"); two different
// entries are refused as well. Cancel (2) stores nothing.
class CDlgDownOption final : public QDialog
{
public:
    static constexpr int IDD = 9120;

    explicit CDlgDownOption(QWidget* parent = nullptr);

    void accept() override;

private:
    QCheckBox* m_enable = nullptr;
    QLineEdit* m_password = nullptr;
    QLineEdit* m_confirm = nullptr;
};
