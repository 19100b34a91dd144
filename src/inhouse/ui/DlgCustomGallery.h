#pragma once

#include "inhouse/GalleryLibrary.h"

#include <QDialog>

#include <vector>

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QListWidget;

// The gallery library's dialog. Insert mode (function 0) shows the
// installation's gallery or the user's ("folder") as thumbnails with their
// names ("entries"); OK takes the selected entry, a double click does the
// same. Save mode (function 1) shows the user's gallery, where saved units
// go, and asks for the name ("name"); clicking an entry takes its name, and
// a name that is taken already is replaced only after the user agrees.
class CDlgCustomGallery final : public QDialog, public IGalleryDialog
{
public:
    explicit CDlgCustomGallery(QWidget* parent = nullptr);

    // Makes the library's dialog this one.
    static void Install();

    void SetFunction(int function) override;
    bool DoModal() override;
    bool GetSaveFilePath(std::string& path) override;
    std::unique_ptr<CUnit> GetCurUnit(CUnit* picture) override;

    void accept() override;

    // The entries shown, in their order.
    const std::vector<CGalleryLibrary::SEntry>& Shown() const { return m_entries; }
    // Shows the folder (what the folder box does).
    void ShowFolder(CGalleryLibrary::EFolder folder);

private:
    void Fill();
    void UpdateOk();
    int SelectedRow() const;

    int m_function = kInsert;
    CGalleryLibrary::EFolder m_folder = CGalleryLibrary::EFolder::Installation;
    std::vector<CGalleryLibrary::SEntry> m_entries;
    CGalleryLibrary::SEntry m_chosen;
    bool m_hasChosen = false;
    std::string m_savePath;

    QComboBox* m_folderBox = nullptr;
    QListWidget* m_list = nullptr;
    QLabel* m_empty = nullptr;
    QLabel* m_nameLabel = nullptr;
    QLineEdit* m_name = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
};
