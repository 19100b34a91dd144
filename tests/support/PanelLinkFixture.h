#pragma once

// The running program with a simulated panel on a pseudo terminal: no serial
// port or Windows CE device of the machine is seen, transfers run with short
// time-outs, and the download commands are driven as a user drives them.

#include "app/ui/MainFrame.h"
#include "model/EditorSettings.h"
#include "transfer/PanelCommands.h"
#include "transfer/TransferState.h"
#include "transfer/sim/PanelSimulator.h"
#include "transfer/ui/DlgDown.h"

#include "support/MainFrameFixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QTimer>

// What the user sees when the download dialog ends.
struct SDownloadEnd
{
    QString status;
    QString note; // the dialog's note, empty when hidden
    QString path; // the download file's path as shown
    bool ended = false;
};

// Runs a download command of the main frame: a file dialog is given `file`,
// and the download dialog's Close is pressed once its result shows.
inline SDownloadEnd RunDownloadCommand(CMainFrame& frame, unsigned id, const QString& file = {})
{
    SDownloadEnd end;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* chooser = qobject_cast<QFileDialog*>(modal)) {
            // A chooser whose name field has the focus keeps the name typed there
            // and ignores the one selected.
            if (QWidget* focused = chooser->focusWidget())
                focused->clearFocus();
            chooser->selectFile(file);
            QMetaObject::invokeMethod(chooser, "accept", Qt::QueuedConnection);
            return;
        }
        auto* dialog = qobject_cast<CDlgDown*>(modal);
        if (!dialog || end.ended)
            return;
        auto* button = dialog->findChild<QPushButton*>(QString::number(CDlgDown::kCancelId));
        if (!button || button->text() != "Close" || !button->isEnabled())
            return;
        end.status = dialog->findChild<QLabel*>(QString::number(CDlgDown::kStatusId))->text();
        auto* note = dialog->findChild<QLabel*>(CDlgDown::kNoteName);
        end.note = note && !note->isHidden() ? note->text() : QString();
        if (auto* path = dialog->findChild<QLabel*>(CDlgDown::kFilePathName))
            end.path = path->text();
        end.ended = true;
        button->click();
    });
    driver.start(20);
    EXPECT_TRUE(frame.OnCommand(id));
    return end;
}

class PanelLinkFixture : public MainFrameFixture
{
protected:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        Transfer().timing = STransferTiming{}.Scaled(1, 10);
        QDir(m_data.path()).mkpath("dev");
        Transfer().settings.deviceDir = m_data.filePath("dev").toStdString();
        Transfer().settings.sysClassTtyDir = m_data.filePath("sys").toStdString();
        Transfer().settings.ceDevicePath = m_data.filePath("dev/none").toStdString();
    }
    void TearDown() override
    {
        m_panel.Stop();
        EditorSettings().g_DefaultComPort = "COM1";
        MainFrameFixture::TearDown();
    }

    // A TK30-S5 with the installed versions on a pseudo terminal, whose
    // memory is `layout`; the program's port.
    void StartPanel(const PanelMemoryLayout& layout)
    {
        PanelInfo info{};
        info[0] = 31;
        info[1] = 1;
        info[9] = 0x05;
        info[12] = 21;
        info[13] = 12;
        info[14] = 3;
        info[15] = 5;
        info[16] = 22;
        info[42] = 3;
        info[43] = 3;
        m_panel.PanelContent().panelInfo = info;
        m_panel.PanelContent().memoryLayout = layout;
        ASSERT_TRUE(m_panel.OpenPty()) << m_panel.Error();
        m_panel.Start();
        EditorSettings().g_DefaultComPort = m_panel.PtyPath();
    }

    CPanelSimulator m_panel;
};
