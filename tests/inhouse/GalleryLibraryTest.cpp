/*
 * Tests the gallery from listing to finished unit. Files are written into temporary installation
 * and user folders, Entries lists them, UnitOf turns an entry into a unit the caller owns, and
 * Thumbnail draws a preview. Templates and pictures take different paths: a template is read from
 * its file alone, while a picture is loaded into a picture unit handed in by the caller and then
 * copied. Entries are addressed by index in several tests, so these depend on the sorting by name.
 * The recorder in messages shows whether a message box was asked for.
 */
#include "inhouse/GalleryLibrary.h"

#include "inhouse/GalleryTestSupport.h"

#include "app/DisplayApp.h"
#include "app/GallerySamples.h"
#include "inhouse/FunctionLibrary.h"
#include "model/Dib.h"
#include "model/UnitGroup.h"
#include "platform/AppFolders.h"
#include "platform/MessageRecorder.h"
#include "units/data/UnitKey.h"
#include "units/shapes/UnitFrame.h"
#include "units/shapes/UnitMap.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

class GalleryLibrary : public GalleryFolders
{
protected:
    // Makes missing folders on the way, so a test need not create the gallery first, and replaces
    // a file that is already there.
    static void WriteFile(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // The array takes its own copy of the bytes, which matters because callers often pass a
    // temporary vector.
    static QByteArray Bytes(const std::vector<uint8_t>& v)
    {
        return QByteArray(reinterpret_cast<const char*>(v.data()), qsizetype(v.size()));
    }
    QString InstalledFile(const QString& name) const { return program.filePath("Gallery/" + name); }

    // A frame with a known place and fill. CommitGeometry follows the four position fields so that
    // the unit takes them over before it is saved or drawn.
    static std::unique_ptr<CUnitFrame> AFrame()
    {
        auto frame = std::make_unique<CUnitFrame>();
        frame->m_x = 30, frame->m_y = 40, frame->m_width = 50, frame->m_height = 20;
        frame->m_crFill = 0x0000FF;
        frame->CommitGeometry();
        return frame;
    }

};

QImage Filled(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

} // namespace

TEST_F(GalleryLibrary, EntriesAreTemplatesAndPicturesSortedByName)
{
    // A folder that does not exist gives an empty list, not an error.
    EXPECT_TRUE(CGalleryLibrary::Entries(CGalleryLibrary::EFolder::Installation).empty()) << "no folder yet";
    const QByteArray bmp = Bytes(GallerySamples::BmpFile(Filled(2, 2, qRgb(1, 2, 3))));
    WriteFile(InstalledFile("lamp.dvt"), "DVSHOWTEMP");
    WriteFile(InstalledFile("Arrow.BMP"), bmp);
    // Neither this text nor the bare template marks are complete files. Listing goes by extension,
    // in either case, and leaves the contents to UnitOf and Thumbnail.
    WriteFile(InstalledFile("Photo.jpg"), "not read here");
    WriteFile(InstalledFile("notes.txt"), "left out");
    WriteFile(InstalledFile("Key.DVT"), "DVSHOWTEMP");
    const auto entries = CGalleryLibrary::Entries(CGalleryLibrary::EFolder::Installation);
    ASSERT_EQ(entries.size(), 4u);
    // The order ignores case: by byte values "Photo" would come before "lamp". Names lose their
    // extension.
    const std::vector<std::pair<QString, CGalleryLibrary::EKind>> expected = {
        {"Arrow", CGalleryLibrary::EKind::Picture},
        {"Key", CGalleryLibrary::EKind::Template},
        {"lamp", CGalleryLibrary::EKind::Template},
        {"Photo", CGalleryLibrary::EKind::Picture},
    };
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(entries[i].name, expected[i].first);
        EXPECT_EQ(entries[i].kind, expected[i].second) << i;
    }
    // The path, unlike the name, keeps the extension as it is spelled on disk.
    EXPECT_EQ(entries[0].path, InstalledFile("Arrow.BMP").toStdString());
    // The user's folder is another one, empty until something is saved.
    EXPECT_TRUE(CGalleryLibrary::Entries(CGalleryLibrary::EFolder::User).empty());
    EXPECT_EQ(CGalleryLibrary::Folder(CGalleryLibrary::EFolder::User), data.filePath("Gallery").toStdString());
}

TEST_F(GalleryLibrary, SaveNamesStayInTheUsersFolder)
{
    const std::string folder = data.filePath("Gallery").toStdString();
    struct SCase
    {
        QString name;
        std::string file; // empty: refused
    };
    // Outer spaces are trimmed, and an extension already typed is replaced by ".dvt" instead of
    // being doubled. What remains must have 1 to 64 characters, not start with a dot and hold no
    // separator, colon, wildcard or tab. So ".dvt" is refused, and 64 letters pass where 65 do
    // not.
    const SCase cases[] = {
        {"Lamp", "Lamp.dvt"},
        {"  Red lamp 2  ", "Red lamp 2.dvt"},
        {"Lamp.DVT", "Lamp.dvt"},
        {QString::fromUtf8("Lampe \xC3\xA9t\xC3\xA9"), "Lampe \xC3\xA9t\xC3\xA9.dvt"},
        {QString(64, 'x'), std::string(64, 'x') + ".dvt"},
        {"", ""},
        {"   ", ""},
        {".dvt", ""},
        {".hidden", ""},
        {"..", ""},
        {"../escape", ""},
        {"sub/name", ""},
        {"sub\\name", ""},
        {"C:name", ""},
        {"a*b", ""},
        {"a?b", ""},
        {"tab\there", ""},
        {QString(65, 'x'), ""},
        // Half of a surrogate pair cannot become a file name's bytes; a
        // whole pair can.
        {QString("pump") + QChar(0xD83D), ""},
        {QString("pump ") + QChar(0xD83D) + QChar(0xDE00), "pump \xF0\x9F\x98\x80.dvt"},
    };
    for (const SCase& c : cases) {
        // A marker value: a refused name must leave the caller's path as it was.
        std::string path = "unchanged";
        QString error;
        const bool ok = CGalleryLibrary::SavePath(c.name, &path, &error);
        if (c.file.empty()) {
            EXPECT_FALSE(ok) << c.name.toStdString();
            EXPECT_TRUE(error.startsWith("Name: ")) << "names the field: " << error.toStdString();
            EXPECT_EQ(path, "unchanged");
        } else {
            EXPECT_TRUE(ok) << c.name.toStdString() << ": " << error.toStdString();
            EXPECT_EQ(path, folder + "/" + c.file);
        }
    }
    EXPECT_TRUE(QDir(QString::fromStdString(folder)).exists()) << "made when a name is good";
}

TEST_F(GalleryLibrary, TemplateEntriesGiveTheirUnit)
{
    const std::unique_ptr<CUnitFrame> frame = AFrame();
    const std::string path = InstalledFile("Frame.dvt").toStdString();
    // The template is saved by the program itself, not by WriteFile, so the folder is made here.
    QDir().mkpath(program.filePath("Gallery"));
    ASSERT_TRUE(DisplayApp().SaveUnitTemplateFile(path, *frame));
    const auto entries = CGalleryLibrary::Entries(CGalleryLibrary::EFolder::Installation);
    ASSERT_EQ(entries.size(), 1u);
    CUnitMap handed;
    std::unique_ptr<CUnit> unit = CGalleryLibrary::UnitOf(entries[0], &handed);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->GetTypeKey(), CUnitFrame::kTypeKey);
    EXPECT_EQ(unit->FieldRect(), QRect(30, 40, 50, 20));
    // Comparing the saved bytes also covers fields that the type and the rectangle do not show,
    // such as the fill colour.
    EXPECT_EQ(DisplayApp().SaveUnitToBuffer(*unit), DisplayApp().SaveUnitToBuffer(*frame));
    EXPECT_FALSE(handed.HasDib()) << "a template leaves the picture unit alone";

    // A file that is no unit template says so and gives nothing.
    WriteFile(InstalledFile("Broken.dvt"), "NOTATEMPLATE");
    QString error;
    // The entry is built by hand, so UnitOf has to judge the file itself and cannot rely on the
    // listing.
    CGalleryLibrary::SEntry broken{InstalledFile("Broken.dvt").toStdString(), "Broken",
                                   CGalleryLibrary::EKind::Template};
    EXPECT_EQ(CGalleryLibrary::UnitOf(broken, &handed, &error), nullptr);
    EXPECT_FALSE(error.isEmpty());
    // A record cut short gives nothing either.
    const std::vector<uint8_t> whole = DisplayApp().UnitTemplateBytes(*frame);
    // Dropping the last 6 bytes leaves the start of the file intact, so the loss only shows while
    // the record is read.
    WriteFile(InstalledFile("Short.dvt"), Bytes(std::vector<uint8_t>(whole.begin(), whole.end() - 6)));
    CGalleryLibrary::SEntry cut{InstalledFile("Short.dvt").toStdString(), "Short", CGalleryLibrary::EKind::Template};
    EXPECT_EQ(CGalleryLibrary::UnitOf(cut, &handed, &error), nullptr);
}

TEST_F(GalleryLibrary, PictureEntriesAreLoadedIntoTheHandedPictureAndCopied)
{
    QImage image = Filled(3, 2, qRgb(200, 10, 20));
    // One blue corner in a red picture makes a flipped or mirrored result visible.
    image.setPixel(0, 0, qRgb(0, 0, 255));
    WriteFile(InstalledFile("Dot.bmp"), Bytes(GallerySamples::BmpFile(image)));
    const auto entries = CGalleryLibrary::Entries(CGalleryLibrary::EFolder::Installation);
    ASSERT_EQ(entries.size(), 1u);
    CUnitMap handed;
    // The 100 x 100 size differs from the picture's 3 x 2 on purpose, to show which of the two the
    // result takes.
    handed.m_x = 7, handed.m_y = 9, handed.m_width = 100, handed.m_height = 100;
    handed.CommitGeometry();
    std::unique_ptr<CUnit> unit = CGalleryLibrary::UnitOf(entries[0], &handed);
    ASSERT_NE(unit, nullptr);
    // The result has to be a separate object: the returned pointer deletes what it owns, and the
    // handed unit lives on the stack.
    ASSERT_NE(unit.get(), &handed);
    auto* map = dynamic_cast<CUnitMap*>(unit.get());
    ASSERT_NE(map, nullptr);
    // The picture's own size, the handed unit's place, the file's pixels.
    EXPECT_EQ(map->FieldRect(), QRect(7, 9, 3, 2));
    Dib::SInfo info;
    ASSERT_TRUE(map->DibInfo(&info));
    EXPECT_EQ(info.bitCount, 24);
    // Image comparison also takes the format into account, so the result is first brought to the
    // format of the original.
    EXPECT_EQ(Dib::ToImage(map->m_pHeader, map->m_pBits).convertToFormat(QImage::Format_RGB32), image);

    // A damaged picture is refused with its reason; no picture unit, no unit.
    WriteFile(InstalledFile("Bad.bmp"), "BM not a picture");
    QString error;
    CGalleryLibrary::SEntry bad{InstalledFile("Bad.bmp").toStdString(), "Bad", CGalleryLibrary::EKind::Picture};
    CUnitMap other;
    EXPECT_EQ(CGalleryLibrary::UnitOf(bad, &other, &error), nullptr);
    EXPECT_FALSE(error.isEmpty());
    // A picture needs a picture unit to load into; another kind of unit or a null pointer gives no
    // unit, even for a good file.
    CUnitFrame notAPicture;
    EXPECT_EQ(CGalleryLibrary::UnitOf(entries[0], &notAPicture, &error), nullptr);
    EXPECT_EQ(CGalleryLibrary::UnitOf(entries[0], nullptr, &error), nullptr);
}

TEST_F(GalleryLibrary, ThumbnailsKeepProportionsAndStayQuietAboutBadFiles)
{
    WriteFile(InstalledFile("Wide.bmp"), Bytes(GallerySamples::BmpFile(Filled(48, 32, qRgb(255, 0, 0)))));
    WriteFile(InstalledFile("Tiny.bmp"), Bytes(GallerySamples::BmpFile(Filled(4, 2, qRgb(0, 255, 0)))));
    WriteFile(InstalledFile("Junk.dvt"), "JUNK");
    ASSERT_TRUE(DisplayApp().SaveUnitTemplateFile(InstalledFile("Frame.dvt").toStdString(), *AFrame()));
    const auto entries = CGalleryLibrary::Entries(CGalleryLibrary::EFolder::Installation);
    ASSERT_EQ(entries.size(), 4u); // Frame, Junk, Tiny, Wide

    const QImage wide = CGalleryLibrary::Thumbnail(entries[3], QSize(24, 24));
    ASSERT_EQ(wide.size(), QSize(24, 24));
    // 48 x 32 becomes 24 x 16, centred: white bands of 4 rows above and below.
    EXPECT_EQ(wide.pixel(12, 1), qRgb(255, 255, 255));
    EXPECT_EQ(wide.pixel(12, 12), qRgb(255, 0, 0));
    EXPECT_EQ(wide.pixel(12, 22), qRgb(255, 255, 255));
    // A small picture is not blown up.
    const QImage tiny = CGalleryLibrary::Thumbnail(entries[2], QSize(24, 24));
    // The 4 x 2 picture sits centred at columns 10 to 13 and rows 11 to 12, so column 12 is green
    // and column 9 is still background.
    EXPECT_EQ(tiny.pixel(12, 12), qRgb(0, 255, 0));
    EXPECT_EQ(tiny.pixel(9, 12), qRgb(255, 255, 255));
    // The frame's unit is drawn: its blue fill shows.
    const QImage frame = CGalleryLibrary::Thumbnail(entries[0], QSize(50, 50));
    ASSERT_FALSE(frame.isNull());
    // The unit is 50 x 20 in a 50 x 50 thumbnail, so the centre point falls inside its fill.
    EXPECT_EQ(frame.pixel(25, 25), qRgb(255, 0, 0)) << "0x0000FF is red as COLORREF";
    // A stray file shows no thumbnail and no message box.
    EXPECT_TRUE(CGalleryLibrary::Thumbnail(entries[1], QSize(24, 24)).isNull());
    EXPECT_TRUE(messages.Calls().empty());
}

TEST_F(GalleryLibrary, SamplesAreWrittenAndReadBackByTheProgramsOwnReaders)
{
    std::string error;
    // Write gets the program folder, and the samples then appear in the installation's gallery.
    ASSERT_TRUE(GallerySamples::Write(program.path().toStdString(), &error)) << error;
    const auto entries = CGalleryLibrary::Entries(CGalleryLibrary::EFolder::Installation);
    std::vector<QString> names;
    for (const auto& entry : entries)
        names.push_back(entry.name);
    // The exact list fixes the indexes used at the end: 4 is Push Button and 5 is Red Lamp.
    EXPECT_EQ(names, (std::vector<QString>{"Arrow", "Frame", "Green Lamp", "Pipe", "Push Button", "Red Lamp",
                                           "Warning"}));
    for (const auto& entry : entries) {
        CUnitMap handed;
        std::unique_ptr<CUnit> unit = CGalleryLibrary::UnitOf(entry, &handed, nullptr);
        ASSERT_NE(unit, nullptr) << entry.name.toStdString();
        EXPECT_FALSE(CGalleryLibrary::Thumbnail(entry, QSize(64, 64)).isNull()) << entry.name.toStdString();
        // Picture files are not unit templates, so the comparison of saved bytes below does not
        // apply to them.
        if (entry.kind == CGalleryLibrary::EKind::Picture) {
            EXPECT_EQ(unit->GetTypeKey(), CUnitMap::kTypeKey);
            continue;
        }
        // A unit template reads back whole: saved again it is the same file.
        QFile file(QString::fromStdString(entry.path));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(Bytes(DisplayApp().UnitTemplateBytes(*unit)), file.readAll()) << entry.name.toStdString();
    }
    EXPECT_EQ(entries[4].kind, CGalleryLibrary::EKind::Template);
    CUnitMap handed;
    // The loop has already shown that these entries give a unit, so the result can be used without
    // a null check.
    EXPECT_EQ(CGalleryLibrary::UnitOf(entries[4], &handed)->GetTypeKey(), CUnitKey::kTypeKey);
    EXPECT_EQ(CGalleryLibrary::UnitOf(entries[5], &handed)->GetTypeKey(), CUnitGroup::kTypeKey);
    // Reading and drawing the samples must not have asked for a message box.
    EXPECT_TRUE(messages.Calls().empty());
}
