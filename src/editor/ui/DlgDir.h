#pragma once

#include <QDialog>

class QLineEdit;

// Two texts, a name (edit 1000) and a second text (edit 1097), both empty
// at first; OK "1" refuses an empty name with a message; Cancel "2".
// Kept for the folder entries of the editor; no command opens it now.
class CDlgDir final : public QDialog
{
public:
    explicit CDlgDir(QWidget* parent = nullptr);

    QString Name() const;
    QString Text2() const;
    void accept() override;

private:
    QLineEdit* m_name = nullptr;
    QLineEdit* m_text2 = nullptr;
};
