#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CUnit;

// The gallery library: a collection of units and pictures the user inserts
// into a screen, and into which the user saves units. Two folders named
// "Gallery" make it up: the installation's (read only, the samples shipped
// with the program) and the one in the user's data folder (where saved units
// go). A unit is kept as a unit template file (".dvt", the magic
// "DVSHOWTEMP" and one unit record); a picture as a ".bmp" or ".jpg" file.
// The entry's name is its file name without the extension.
//
// The dialog (CDlgCustomGallery) comes from the user interface through
// SetDialog; the screen editor makes one through CreateDialog and uses it as
// the function names say. Tests install recorders instead.
class IGalleryDialog
{
public:
    // What the dialog is opened for.
    static constexpr int kInsert = 0;
    static constexpr int kSave = 1;

    virtual ~IGalleryDialog() = default;
    virtual void SetFunction(int function) = 0;
    // Runs the dialog modally; true for OK.
    virtual bool DoModal() = 0;
    // After OK in save mode: the file to write; false when there is none.
    virtual bool GetSaveFilePath(std::string& path) = 0;
    // After OK in insert mode: the unit of the chosen entry, new and owned by
    // the caller, or null. A picture entry is loaded into `picture` (a new,
    // empty picture unit the caller hands in and deletes afterwards), and a
    // copy of it comes back.
    virtual std::unique_ptr<CUnit> GetCurUnit(CUnit* picture) = 0;
};

class CGalleryLibrary
{
public:
    static constexpr const char* kFolderName = "Gallery";
    static constexpr const char* kTemplateSuffix = "dvt";
    // The longest name a saved entry may have (the file name is longer by
    // the extension).
    static constexpr int kMaxNameLength = 64;

    enum class EFolder
    {
        Installation,
        User,
    };
    enum class EKind
    {
        Template,
        Picture,
    };
    struct SEntry
    {
        std::string path; // host path of the file
        QString name;     // the file name without its extension
        EKind kind = EKind::Template;
    };

    // The folder as a host path. The user's folder is created on request
    // (`create`); empty when it cannot be (the reason in `error`).
    static std::string Folder(EFolder folder, bool create = false, std::string* error = nullptr);
    // The unit template files and pictures of the folder, sorted by name
    // without regard to case; empty when the folder does not exist.
    static std::vector<SEntry> Entries(EFolder folder);

    // The file a unit saved under `name` goes to in the user's folder
    // (created when missing). The name is trimmed and may end in ".dvt"; a
    // name that is empty, too long, starts with a dot or holds a character
    // a file name cannot hold (separators, control characters, < > : " | ? *)
    // is refused with a message in `error`, so that a saved unit never lands
    // outside the folder.
    static bool SavePath(const QString& name, std::string* path, QString* error = nullptr);

    // The entry's unit, new and owned by the caller; null with the reason
    // in `error`. A picture is loaded into `picture` (a picture unit), which
    // takes the picture's size at its own position and is copied.
    static std::unique_ptr<CUnit> UnitOf(const SEntry& entry, CUnit* picture, QString* error = nullptr);
    // The entry drawn into `size` (keeping its proportions, centred, on
    // white); a null image when it cannot be read.
    static QImage Thumbnail(const SEntry& entry, QSize size);
    // A unit drawn at its own size, on white.
    static QImage DrawUnit(CUnit& unit);

    // ---- the dialog ----------------------------------------------------------------------
    using DialogFactory = std::function<std::unique_ptr<IGalleryDialog>()>;
    // Makes `factory` the one in use (empty for none); returns the one before.
    static DialogFactory SetDialog(DialogFactory factory);
    // A new dialog; null when none is installed.
    static std::unique_ptr<IGalleryDialog> CreateDialog();
};
