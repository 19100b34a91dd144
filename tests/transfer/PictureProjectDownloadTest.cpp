// A project that holds pictures (stretched, tiled, transparent) and moving
// animations, one of them paired with a picture: it saves, reads back and
// saves byte-identically, compiles into a download image, and the image
// goes to a simulated panel.

#include "inhouse/FunctionLibrary.h"
#include "model/Dib.h"
#include "model/UnitGroup.h"
#include "transfer/ProjectDownloadSupport.h"
#include "units/shapes/UnitMap.h"
#include "units/shapes/UnitMoveAnimal.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

// The pixels and the unit's size are independent: an 8 by 6 image goes into a 40 by 30 unit below.
// Position and size are written straight into the fields, so CommitGeometry has to follow them.
std::unique_ptr<CUnitMap> Picture(int x, int y, int w, int h, const QImage& image)
{
    auto picture = std::make_unique<CUnitMap>();
    picture->m_x = x, picture->m_y = y, picture->m_width = w, picture->m_height = h;
    Dib::FromImage24(image, &picture->m_pHeader, &picture->m_pBits);
    picture->CommitGeometry();
    return picture;
}

// The parity of x + y picks the colour, so direct neighbours differ and a row or column shifted by
// one pixel would change the picture.
QImage Checker(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, (x + y) % 2 ? qRgb(250, 40, 30) : qRgb(20, 60, 240));
    return image;
}

std::unique_ptr<CUnitMoveAnimal> Path(std::vector<QPoint> points, std::vector<uint32_t> times)
{
    auto animation = std::make_unique<CUnitMoveAnimal>();
    // There is one time per leg, so one fewer than points: three points take {20, 35}. The
    // rectangle is fitted afterwards because it is derived from the path.
    EXPECT_TRUE(animation->SetPath(std::move(points), std::move(times)));
    animation->FitRectToPath();
    return animation;
}

void AddPicturesAndAnimations(CPic& pic)
{
    pic.AddUnit(Picture(5, 5, 40, 30, Checker(8, 6)));
    auto tiled = Picture(50, 5, 40, 30, Checker(5, 3));
    tiled->m_bTile = 1;
    pic.AddUnit(std::move(tiled));
    auto masked = Picture(95, 5, 16, 16, Checker(16, 16));
    // The mask is built once Picture has filled in the header and bits.
    masked->BuildMask();
    pic.AddUnit(std::move(masked));
    pic.AddUnit(Path({{10, 100}, {60, 100}, {60, 150}}, {20, 35}));

    // A picture that follows a path: the moving-animation pair.
    auto pair = std::make_unique<CUnitGroup>();
    pair->AddSubUnit(Picture(200, 120, 12, 12, Checker(4, 4)));
    pair->AddSubUnit(Path({{150, 60}, {250, 60}, {250, 200}, {150, 60}}, {10, 10, 10}));
    // A failed ASSERT returns from this void function only, so the pair would be missing while the
    // caller's lambda carries on.
    ASSERT_TRUE(pair->MakeMoveAnimalPair());
    pic.AddUnit(std::move(pair));
}

} // namespace

TEST(PictureProjectDownload, PicturesAndAnimationsSaveCompileAndDownload)
{
    std::unique_ptr<CFunctionLibrary> library = CFunctionLibrary::Load(CFunctionLibrary::kDefaultFile);
    CFunctionLibrary::SetCurrent(library.get());
    int pictures = 0, animations = 0;
    const std::vector<uint8_t> image = projectdownload::SaveAndCompile([&](CPic& pic) {
        AddPicturesAndAnimations(pic);
        // Only top-level units are counted. The pair is a group, so its picture and its path stay
        // out: 3 of the 4 pictures and 1 of the 2 paths.
        for (const auto& unit : pic.m_units) {
            pictures += unit->GetTypeKey() == CUnitMap::kTypeKey;
            animations += unit->GetTypeKey() == CUnitMoveAnimal::kTypeKey;
        }
    });
    // The current library is a plain pointer to an object this test owns, so it is cleared before
    // the ASSERT below can leave the test and free the library.
    CFunctionLibrary::SetCurrent(nullptr);
    EXPECT_EQ(pictures, 3);
    EXPECT_EQ(animations, 1);
    ASSERT_FALSE(image.empty());
    projectdownload::ExpectDownloadReachesPanel(image);
}
