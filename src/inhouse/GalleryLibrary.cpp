/*
 * Turns the files of two folders into gallery entries, and an entry into either a unit to insert
 * or a small image to show. Entries lists a folder as SEntry values, and UnitOf and Thumbnail take
 * such a value and open its file anew on each call. SavePath goes the other way, from a typed name
 * to a file path in the user's folder. Failures come back as a null or empty result or false, with
 * text in an error string that may be left out. The one state kept between calls is the dialog
 * factory, which SetDialog must fill before CreateDialog can return a dialog.
 */
#include "inhouse/GalleryLibrary.h"

#include "model/AppServices.h"
#include "model/Dib.h"
#include "model/Unit.h"
#include "platform/AppFolders.h"
#include "platform/Dc.h"
#include "platform/GdiRect.h"
#include "units/shapes/UnitMap.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QPainter>

#include <algorithm>
#include <cstring>

namespace {

// The magic of a unit template file.
constexpr char kTemplateMagic[] = "DVSHOWTEMP";
// Counts the ten letters without the terminating zero that the array also holds.
constexpr qint64 kTemplateMagicSize = 10;
// A unit drawn larger than this is cut (thumbnails only need its look).
constexpr int kMaxDrawnSide = 4096;

CGalleryLibrary::DialogFactory& Factory()
{
    // Built on first use, so SetDialog works even when called while other static objects are still
    // being constructed.
    static CGalleryLibrary::DialogFactory factory;
    return factory;
}

// Answers false every time, so a caller that returns bool can report and refuse in one statement.
bool FailGalleryEntry(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

bool HasSuffix(const QString& fileName, const char* suffix)
{
    // Only the part after the last dot counts: "pump.v2.DVT" matches "dvt".
    return QFileInfo(fileName).suffix().compare(QLatin1String(suffix), Qt::CaseInsensitive) == 0;
}

// Whether the file starts with the unit template magic (read without a
// message, so that a stray file only shows as unreadable).
bool HasTemplateMagic(const std::string& path)
{
    QFile file(QFile::decodeName(path.c_str()));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(kTemplateMagicSize);
    // The size is compared first, because a file shorter than the magic yields fewer bytes than
    // memcmp would read.
    return head.size() == kTemplateMagicSize && std::memcmp(head.constData(), kTemplateMagic, kTemplateMagicSize) == 0;
}

} // namespace

std::string CGalleryLibrary::Folder(EFolder folder, bool create, std::string* error)
{
    // The installation's folder is only named; `create` and `error` play no part for it.
    if (folder == EFolder::Installation)
        return CAppFolders::ProgramPath(kFolderName);
    std::string why;
    const std::string dir = CAppFolders::DataDir(&why);
    if (dir.empty()) {
        if (error)
            *error = why;
        return {};
    }
    const std::string path = dir + "/" + kFolderName;
    // mkpath also succeeds when the folder is already there, so saving can ask for it each time.
    if (create && !QDir().mkpath(QFile::decodeName(path.c_str()))) {
        if (error)
            *error = "cannot create the folder " + path;
        return {};
    }
    return path;
}

std::vector<CGalleryLibrary::SEntry> CGalleryLibrary::Entries(EFolder folder)
{
    std::vector<SEntry> out;
    // Asked for without `create`, so merely listing the gallery leaves the disk unchanged.
    const std::string dir = Folder(folder);
    if (dir.empty())
        return out;
    const QFileInfoList files = QDir(QFile::decodeName(dir.c_str())).entryInfoList(QDir::Files | QDir::Readable);
    for (const QFileInfo& info : files) {
        SEntry entry;
        if (HasSuffix(info.fileName(), kTemplateSuffix))
            entry.kind = EKind::Template;
        else if (HasSuffix(info.fileName(), "bmp") || HasSuffix(info.fileName(), "jpg"))
            entry.kind = EKind::Picture;
        else
            continue;
        entry.path = QFile::encodeName(info.filePath()).toStdString();
        // Cuts at the last dot only, so "pump.v2.dvt" is listed as "pump.v2", the name SavePath
        // would have been given.
        entry.name = info.completeBaseName();
        out.push_back(std::move(entry));
    }
    // Names that compare equal, such as those of "pump.bmp" and "Pump.dvt", keep the order of the
    // directory listing.
    std::stable_sort(out.begin(), out.end(), [](const SEntry& a, const SEntry& b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    return out;
}

bool CGalleryLibrary::SavePath(const QString& name, std::string* path, QString* error)
{
    // Every refusal names the field: "Name: ...".
    const QString field = QObject::tr("Name") + QStringLiteral(": ");
    QString base = name.trimmed();
    const QString suffix = QLatin1Char('.') + QLatin1String(kTemplateSuffix);
    // One extension is taken off, then the rest is trimmed again: "Pump .dvt" becomes "Pump", and
    // ".dvt" alone becomes empty and is refused below.
    if (base.endsWith(suffix, Qt::CaseInsensitive))
        base.chop(suffix.size());
    base = base.trimmed();
    if (base.isEmpty())
        return FailGalleryEntry(error, field + QObject::tr("Type a name for the unit."));
    if (base.size() > kMaxNameLength)
        return FailGalleryEntry(error, field + QObject::tr("The name is longer than %1 characters.").arg(kMaxNameLength));
    // This also rules out "." and "..".
    if (base.startsWith(QLatin1Char('.')))
        return FailGalleryEntry(error, field + QObject::tr("The name may not start with a dot."));
    static const QString kForbidden = QStringLiteral("/\\<>:\"|?*");
    for (const QChar c : base)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || kForbidden.contains(c))
            return FailGalleryEntry(error, field + QObject::tr("The name may not contain the character \"%1\".")
                                           .arg(c.unicode() < 0x20 || c.unicode() == 0x7F ? QStringLiteral("?")
                                                                                           : QString(c)));
    // The name becomes a file name of the host: what its encoding cannot
    // hold (half of a surrogate pair, pasted) would come back as another
    // name. (At most 64 characters stay well within a file name's 255
    // bytes.)
    const QString fileName = base + QLatin1Char('.') + QLatin1String(kTemplateSuffix);
    const QByteArray encoded = QFile::encodeName(fileName);
    // Encoding and decoding again must give the same name; otherwise the loop below collects the
    // characters that do not survive the trip.
    if (QFile::decodeName(encoded) != fileName) {
        QString missing;
        for (qsizetype i = 0; i < base.size(); ++i) {
            // A proper surrogate pair is tested as one character and skipped as a whole. A lone
            // half, such as D83D without its partner, is tested by itself and reported as U+D83D.
            const bool pair = base[i].isHighSurrogate() && i + 1 < base.size() && base[i + 1].isLowSurrogate();
            const QString one = base.mid(i, pair ? 2 : 1);
            const uint code = pair ? QChar::surrogateToUcs4(base[i], base[i + 1]) : base[i].unicode();
            if (QFile::decodeName(QFile::encodeName(one)) != one)
                missing += QStringLiteral(" U+") + QString::number(code, 16).toUpper().rightJustified(4, '0');
            i += pair ? 1 : 0;
        }
        return FailGalleryEntry(error, field + QObject::tr("A file name cannot hold these characters:%1.").arg(missing));
    }
    std::string why;
    // Reached only by a name that passed every check, so a refused name never creates the folder.
    const std::string dir = Folder(EFolder::User, true, &why);
    if (dir.empty())
        return FailGalleryEntry(error, QString::fromStdString(why));
    if (path)
        *path = dir + "/" + encoded.toStdString();
    return true;
}

// A template entry leaves `picture` untouched, so it may be null there. For a picture entry
// `picture` is changed even if a later step fails, and it stays the caller's; the returned unit is
// a separate object.
std::unique_ptr<CUnit> CGalleryLibrary::UnitOf(const SEntry& entry, CUnit* picture, QString* error)
{
    const QString fileName = QFileInfo(QFile::decodeName(entry.path.c_str())).fileName();
    if (entry.kind == EKind::Template) {
        std::string why;
        std::unique_ptr<CUnit> unit = AppServices().LoadUnitTemplateFile(entry.path, &why);
        if (!unit)
            FailGalleryEntry(error, QObject::tr("%1 cannot be read as a unit: %2").arg(fileName, QString::fromStdString(why)));
        return unit;
    }
    // The cast gives null both for a null `picture` and for a unit of another type, so one message
    // covers both.
    auto* map = dynamic_cast<CUnitMap*>(picture);
    if (!map) {
        FailGalleryEntry(error, QObject::tr("No picture unit to load %1 into.").arg(fileName));
        return nullptr;
    }
    QString why;
    if (!map->LoadPictureFile(QFile::decodeName(entry.path.c_str()), &why)) {
        FailGalleryEntry(error, why);
        return nullptr;
    }
    Dib::SInfo info;
    if (!map->DibInfo(&info)) {
        FailGalleryEntry(error, QObject::tr("%1 holds no picture.").arg(fileName));
        return nullptr;
    }
    // The size must be in place before the geometry is committed and the bitmap rebuilt, and all
    // of it before cloning, so that the copy is taken from the finished unit.
    map->m_width = info.width;
    map->m_height = info.Rows();
    map->CommitGeometry();
    map->RebuildBitmap();
    std::string copyError;
    std::unique_ptr<CUnit> copy = AppServices().CloneUnit(*map, &copyError);
    if (!copy)
        FailGalleryEntry(error, QObject::tr("%1 cannot be copied: %2").arg(fileName, QString::fromStdString(copyError)));
    return copy;
}

QImage CGalleryLibrary::DrawUnit(CUnit& unit)
{
    const QRect r = GdiRect::Normalized(unit.FieldRect());
    // An empty rectangle still gives a 1 x 1 image. A unit 5000 wide is cut to its left 4096
    // pixels, not scaled.
    const int w = std::clamp(r.width(), 1, kMaxDrawnSide), h = std::clamp(r.height(), 1, kMaxDrawnSide);
    QImage image(w, h, QImage::Format_RGB32);
    if (image.isNull())
        return image;
    image.fill(Qt::white);
    CDC dc(&image);
    // Moves the unit's top left corner to the image's origin: a unit at (100, 50) starts at pixel
    // (0, 0).
    dc.SetViewportOrg(-r.x(), -r.y());
    unit.Draw(&dc, false);
    return image;
}

QImage CGalleryLibrary::Thumbnail(const SEntry& entry, QSize size)
{
    QImage look;
    if (entry.kind == EKind::Picture) {
        // Qt reads the picture directly here, so no picture unit is needed for a thumbnail.
        look = QImage(QFile::decodeName(entry.path.c_str()));
    } else if (HasTemplateMagic(entry.path)) {
        if (std::unique_ptr<CUnit> unit = AppServices().LoadUnitTemplateFile(entry.path))
            look = DrawUnit(*unit);
    }
    if (look.isNull() || size.isEmpty())
        return {};
    QImage out(size, QImage::Format_RGB32);
    out.fill(Qt::white);
    // A small look is not enlarged. A 400 x 200 look in a 100 x 100 thumbnail shrinks to 100 x 50
    // and is drawn at (0, 25).
    const QImage scaled = look.width() <= size.width() && look.height() <= size.height()
                              ? look
                              : look.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&out);
    painter.drawImage((size.width() - scaled.width()) / 2, (size.height() - scaled.height()) / 2, scaled);
    return out;
}

CGalleryLibrary::DialogFactory CGalleryLibrary::SetDialog(DialogFactory factory)
{
    // After the swap the parameter holds the former factory, which the caller can put back later.
    std::swap(Factory(), factory);
    return factory;
}

std::unique_ptr<IGalleryDialog> CGalleryLibrary::CreateDialog()
{
    // Calling an empty std::function throws, hence the test first.
    return Factory() ? Factory()() : nullptr;
}
