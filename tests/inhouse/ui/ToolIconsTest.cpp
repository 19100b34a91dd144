#include "inhouse/ui/ToolIcons.h"

#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>
#include <QPainter>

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

} // namespace
