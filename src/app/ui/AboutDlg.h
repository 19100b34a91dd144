#pragma once

#include <QDialog>

class QLabel;

// The About box: the software name with the version, and the owner lines
// (telephone, fax, web site, licence holder) of the installation. Controls
// carry their ids as object names: 1217 the version text, 1218 the owner
// lines, 1 (OK) the button.
class CAboutDlg final : public QDialog
{
public:
    explicit CAboutDlg(QWidget* parent = nullptr);

    static constexpr int IDD = 100;

    // "<name>\n <version>".
    static QString VersionText();
    // The non-empty lines of tel, fax and web, then the licence line.
    static QString OwnerText();
};
