#pragma once

#include "editor/OptionValues.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

// The editor's options: grid step (9007) and dot spacing (9008), 2 to 50;
// default COM port (combo 9078, "COM1".."COM16"); autosave (check 1253 and
// the minutes of combo 9058); system time in ms (9471); zoom of new views in
// percent (1323); system parameter (9024); image feature (radio buttons 9141,
// 9142); state pictures (23017), undo recording (9398), system option
// (9384), macro check on closing the editor (9347); the user-mode button
// (9505). A second page holds what stands in for the system's registry and
// device list: the PC run-time's folder ("RuntimeFolder", with
// "RuntimeFolderBrowse"), further serial devices ("SerialPorts"), the USB
// panel's ids ("UsbVendorId", "UsbProductId"), the Windows CE panel's device
// ("CeDevice"), a simulated USB panel's socket ("UsbSocket"), and where the panel is looked for with these settings
// ("LinkOrder"). OK "1", Cancel "2".
// Fill Values() before exec() and read them after OK. EditOptions is the
// options command's whole round: fill, run, copy back.
class CDlgOption final : public QDialog
{
public:
    explicit CDlgOption(QWidget* parent = nullptr);

    COptionValues& Values() { return m_values; }
    const COptionValues& Values() const { return m_values; }

    // Puts the values into the controls; exec() runs it once.
    void InitDialog();
    int exec() override;
    void accept() override;

    // Fills the dialog from the current settings and runs it; on OK the
    // values go back into the settings and the user's option file. Returns
    // the values before and after (for the autosave timer), or nothing on
    // Cancel.
    static bool EditOptions(QWidget* parent, COptionValues* before = nullptr, COptionValues* after = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnUserMode();
    QWidget* MakeLinkPage();
    // Shows where a download looks for the panel with the values shown.
    void UpdateLinkOrder();
    // Sizes the dialog to show the whole list of where the panel is looked
    // for: grown for a longer list, and back to the size it was opened or
    // last given by the user (no smaller) for a shorter one.
    void FitLinkOrder();
    // The link values shown; false (with a message) for a USB id that is no id.
    bool ReadLinkFields(SLinkOptions& link, bool tell);

    COptionValues m_values;
    bool m_initialised = false;
    QSpinBox* m_gridStep = nullptr;
    QSpinBox* m_gridDots = nullptr;
    QComboBox* m_comPort = nullptr;
    QCheckBox* m_autosave = nullptr;
    QComboBox* m_minutes = nullptr;
    QSpinBox* m_sysTime = nullptr;
    QSpinBox* m_viewRatio = nullptr;
    QSpinBox* m_sysParameter = nullptr;
    QButtonGroup* m_imageFeature = nullptr;
    QCheckBox* m_statePictures = nullptr;
    QCheckBox* m_undo = nullptr;
    QCheckBox* m_sysOption = nullptr;
    QCheckBox* m_macroCheck = nullptr;
    QLineEdit* m_runtimeDir = nullptr;
    QLineEdit* m_serialPorts = nullptr;
    QLineEdit* m_usbVendor = nullptr;
    QLineEdit* m_usbProduct = nullptr;
    QLineEdit* m_ceDevice = nullptr;
    QLineEdit* m_usbSocket = nullptr;
    QLabel* m_linkOrder = nullptr;
    bool m_linkFieldsFilled = false;
    // The size the dialog opened at or the user last gave it, and the size
    // FitLinkOrder last gave it (a resize to any other size is the user's).
    QSize m_chosenSize;
    QSize m_fittedSize;
    bool m_fitting = false;
};
