#pragma once

#include <QFileDialog>

class QLineEdit;

// The save dialog of a screen template file: the file dialog with the
// template screen number (edit 1323, "0" at first) below. The number is read
// back whenever the dialog ends (use it after OK only).
class CDlgTempScreen final : public QFileDialog
{
public:
    CDlgTempScreen(bool open, const QString& defaultExt, const QString& fileName, const QString& filter,
                   QWidget* parent = nullptr);

    int m_screenNumber = 0;

    void InitDialog();
    int exec() override;
    void done(int result) override;

    // Asks for the path of a screen template file ("SysFile.stp") and its
    // template screen number. False on Cancel.
    static bool SaveScreenTemplate(int& number, QString& path, QWidget* parent = nullptr);

private:
    bool m_initialised = false;
    QLineEdit* m_number = nullptr;
};
