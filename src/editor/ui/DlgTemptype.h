#pragma once

#include <QFileDialog>

#include <cstdint>

class QComboBox;
class QLineEdit;

// The save dialog of a unit template file: the file dialog with the
// template type (combo 9063, the 164 type names, unsorted: the index is the
// type) and the template version (edit 1323) below. Set TemplateType() and
// TemplateVersion() before exec(); they are read back whenever the dialog
// ends (use them after OK only). SaveUnitTemplate is the whole round of the
// unit-template command.
class CDlgTemptype final : public QFileDialog
{
public:
    CDlgTemptype(bool open, const QString& defaultExt, const QString& fileName, const QString& filter,
                 QWidget* parent = nullptr);

    int m_templateType = -1;
    int m_templateVersion = -1;

    // Fills the extra controls; exec() runs it once.
    void InitDialog();
    int exec() override;
    void done(int result) override;

    // Asks for the path of a unit template file ("temp1.dvt") and the
    // template type and version, starting from the unit's template code;
    // on OK `path` is the chosen file and `templateCode` (version << 16) +
    // type. False on Cancel.
    static bool SaveUnitTemplate(int32_t& templateCode, QString& path, QWidget* parent = nullptr);

private:
    bool m_initialised = false;
    QComboBox* m_type = nullptr;
    QLineEdit* m_version = nullptr;
};
