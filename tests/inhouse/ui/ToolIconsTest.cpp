#include "inhouse/ui/ToolIcons.h"

#include "platform/AppFolders.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>

#include <string>

// A toolbar icon is made when it is first shown; whatever is asked of it
// first (the toolbar's size, another size, a disabled form, a paint), it
// gives the pictures of the icon made at once.

namespace {

QImage Pixels(const QIcon& icon, int size, QIcon::Mode mode)
{
    return icon.pixmap(QSize(size, size), 1.0, mode).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage Painted(const QIcon& icon, const QRect& rect, QIcon::Mode mode)
{
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    icon.paint(&p, rect, Qt::AlignCenter, mode);
    return image;
}

struct SIconCase
{
    const char* name;
    unsigned command; // 0: drawn by name
};

TEST(ToolIcons, DeferredIconsGiveThePicturesOfTheIconMadeAtOnce)
{
    // An installation picture, a picture drawn by name, letters on a tile.
    const SIconCase cases[] = {{"open", 32772}, {"arrow", 0}, {"xy", 0}};
    const QIcon::Mode modes[] = {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected};
    for (const SIconCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = CToolIcons::PictureFile(c.command);
        ASSERT_EQ(file.empty(), c.command == 0);
        const QIcon eager = CToolIcons::Render(c.name, file);
        // The toolbar's size first, then the others; and a fresh icon asked
        // for a larger size first.
        for (int first : {24, 48}) {
            const QIcon deferred = CToolIcons::Icon(c.name, c.command);
            EXPECT_EQ(Pixels(deferred, first, QIcon::Disabled), Pixels(eager, first, QIcon::Disabled));
            for (int size : {24, 48, 16, 32, 64})
                for (QIcon::Mode mode : modes) {
                    SCOPED_TRACE(size);
                    SCOPED_TRACE(int(mode));
                    EXPECT_EQ(deferred.actualSize(QSize(size, size), mode), eager.actualSize(QSize(size, size), mode));
                    EXPECT_EQ(Pixels(deferred, size, mode), Pixels(eager, size, mode));
                }
            EXPECT_EQ(deferred.availableSizes(), eager.availableSizes());
        }
        for (const QRect& rect : {QRect(4, 4, 24, 24), QRect(0, 0, 40, 30), QRect(2, 2, 60, 60)})
            for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
                const QIcon deferred = CToolIcons::Icon(c.name, c.command);
                EXPECT_EQ(Painted(deferred, rect, mode), Painted(eager, rect, mode));
                EXPECT_FALSE(deferred.isNull());
            }
    }
}

QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Equal pictures, but for the last few levels of anti-aliased text: Qt's
// text in one process comes out a level or two apart depending on the sizes
// it drew before (the cache is rendered in a process of its own).
::testing::AssertionResult SamePicture(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return ::testing::AssertionFailure() << "sizes differ";
    const QImage x = a.convertToFormat(QImage::Format_ARGB32_Premultiplied),
                 y = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = reinterpret_cast<const QRgb*>(x.constScanLine(row))[col],
                       q = reinterpret_cast<const QRgb*>(y.constScanLine(row))[col];
            const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                    std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
            if (d > 8)
                return ::testing::AssertionFailure() << "pixel " << col << "," << row << " differs by " << d;
        }
    return ::testing::AssertionSuccess();
}

QImage Fresh(const std::string& file)
{
    // The whole icon is rendered from the file, never taken from the cache.
    return Pixels(CToolIcons::Render("", file), 24, QIcon::Normal);
}

TEST(ToolIcons, TheInstallationsRenderedPicturesAreThoseOfItsFiles)
{
    const QDir icons(QString::fromStdString(CAppFolders::ProgramDir() + "/Icons"));
    const std::string cache = icons.filePath(CToolIcons::kPictureCacheName).toStdString();
    const QStringList svgs = icons.entryList({"*.svg"}, QDir::Files);
    ASSERT_GT(svgs.size(), 50);
    for (const QString& name : svgs) {
        SCOPED_TRACE(name.toStdString());
        const std::string file = icons.filePath(name).toStdString();
        const QImage cached = CToolIcons::CachedPicture(cache, FileBytes(icons.filePath(name)));
        ASSERT_FALSE(cached.isNull());
        EXPECT_TRUE(SamePicture(cached, Fresh(file)));
        // What a toolbar shows at its size: the icon made for that size.
        EXPECT_EQ(Pixels(CToolIcons::Render("", file, 24), 24, QIcon::Normal), cached);
    }
}

TEST(ToolIcons, APictureFileChangedSinceTheCacheIsRenderedAgain)
{
    QTemporaryDir dir;
    const QString installed = QString::fromStdString(CToolIcons::PictureFile(32772));
    QByteArray svg = FileBytes(installed);
    ASSERT_FALSE(svg.isEmpty());
    // The same bytes elsewhere are the same picture; one colour changed is not.
    const QString same = dir.filePath("same.svg"), changed = dir.filePath("changed.svg");
    WriteFile(same, svg);
    QByteArray other = svg;
    ASSERT_NE(other.indexOf("#28303c"), -1);
    other.replace("#28303c", "#c03028");
    WriteFile(changed, other);
    const std::string cache = CAppFolders::ProgramDir() + "/Icons/" + CToolIcons::kPictureCacheName;
    EXPECT_FALSE(CToolIcons::CachedPicture(cache, svg).isNull());
    EXPECT_TRUE(CToolIcons::CachedPicture(cache, other).isNull());
    const QImage changedPicture = Pixels(CToolIcons::Render("", changed.toStdString(), 24), 24, QIcon::Normal);
    EXPECT_EQ(changedPicture, Fresh(changed.toStdString()));
    EXPECT_NE(changedPicture, Fresh(same.toStdString()));
}

TEST(ToolIcons, ADamagedPictureCacheIsIgnored)
{
    QTemporaryDir dir;
    const QDir icons(QString::fromStdString(CAppFolders::ProgramDir() + "/Icons"));
    const QByteArray a = FileBytes(icons.filePath("32772.svg")), b = FileBytes(icons.filePath("32773.svg"));
    WriteFile(dir.filePath("a.svg"), a);
    WriteFile(dir.filePath("b.svg"), b);
    WriteFile(dir.filePath("a-again.svg"), a);
    int written = 0;
    std::string error;
    ASSERT_TRUE(CToolIcons::WritePictureCache(dir.path().toStdString(), &written, &error)) << error;
    EXPECT_EQ(written, 2); // the same bytes twice are one picture
    const QString cachePath = dir.filePath(CToolIcons::kPictureCacheName);
    const QByteArray good = FileBytes(cachePath);
    // Magic, size, count, two entries of 12 bytes, two pictures of 24 x 24 words.
    ASSERT_EQ(good.size(), 8 + 4 + 4 + 2 * 12 + 2 * 24 * 24 * 4);
    const std::string cache = cachePath.toStdString();
    EXPECT_TRUE(SamePicture(CToolIcons::CachedPicture(cache, a), Fresh(icons.filePath("32772.svg").toStdString())));
    EXPECT_TRUE(SamePicture(CToolIcons::CachedPicture(cache, b), Fresh(icons.filePath("32773.svg").toStdString())));

    struct SDamage
    {
        const char* what;
        QByteArray bytes;
    };
    auto patched = [&](int at, char value) {
        QByteArray bytes = good;
        bytes[at] = value;
        return bytes;
    };
    const SDamage damages[] = {
        {"empty", QByteArray()},
        {"magic only", good.left(8)},
        {"a picture cut short", good.left(good.size() - 1)},
        {"a byte too many", good + QByteArray(1, '\0')},
        {"another magic", patched(7, '2')},
        {"another size", patched(8, 32)},
        {"one more picture counted", patched(12, 3)},
        {"a huge count", patched(15, char(0x7F))},
    };
    for (const SDamage& d : damages) {
        SCOPED_TRACE(d.what);
        WriteFile(cachePath, d.bytes);
        EXPECT_TRUE(CToolIcons::CachedPicture(cache, a).isNull());
        EXPECT_TRUE(CToolIcons::CachedPicture(cache, b).isNull());
    }
    // A folder holding something that is no picture writes no cache.
    WriteFile(dir.filePath("bad.svg"), "not a picture");
    EXPECT_FALSE(CToolIcons::WritePictureCache(dir.path().toStdString(), nullptr, &error));
    EXPECT_NE(error.find("bad.svg"), std::string::npos);
}

} // namespace
