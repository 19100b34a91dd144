// The picture page and the moving animation's pages, in the sheets the
// units ask for and the program's sheet service builds.
#include "ShapeSheetFixture.h"

#include "app/DisplayApp.h"
#include "inhouse/FunctionLibrary.h"
#include "model/Dib.h"
#include "platform/ByteWriter.h"
#include "platform/FileDialogService.h"
#include "platform/MessageBoxCodes.h"
#include "units/data/UnitVar.h"
#include "units/shapes/UnitMap.h"
#include "units/shapes/UnitMoveAnimal.h"
#include "units/shapes/ui/PageMoveAnimal.h"
#include "units/shapes/ui/PagePicture.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

namespace {

using Bytes = std::vector<uint8_t>;

// A BMP file: 40-byte header, colour table (0x00RRGGBB), rows bottom first
// as given.
Bytes Bmp(int w, int h, uint16_t bits, const std::vector<uint32_t>& colours, const Bytes& rows)
{
    // Builds the file front to back: a 14-byte file header, a 40-byte info header, the colour
    // table at 4 bytes a colour, then the rows. With two colours the pixels start at 14 + 40 + 8 =
    // 62; with none, at 54.
    CByteWriter w8;
    const uint32_t offset = uint32_t(14 + 40 + colours.size() * 4);
    w8.U8('B');
    w8.U8('M');
    w8.U32(offset + uint32_t(rows.size()));
    w8.U32(0);
    w8.U32(offset);
    w8.U32(40);
    w8.I32(w);
    // A positive height marks the rows as bottom first, so the first row in rows is the lowest of
    // the picture.
    w8.I32(h);
    w8.U16(1);
    w8.U16(bits);
    w8.U32(0);
    w8.U32(uint32_t(rows.size()));
    w8.U32(0);
    w8.U32(0);
    w8.U32(uint32_t(colours.size()));
    w8.U32(0);
    for (uint32_t c : colours)
        w8.U32(c);
    // Written as given: the caller pads each row to a multiple of 4 bytes, as the format asks.
    w8.Bytes(rows.data(), rows.size());
    return w8.Take();
}

// A w x h 24-bit picture of one colour.
Bytes Plain24(int w, int h, uint8_t r, uint8_t g, uint8_t b)
{
    // Rows are rounded up to whole 32-bit words. For w = 2 that is (48 + 31) / 32 = 2 words, 8
    // bytes: 6 of colour and 2 of padding, which stay 0.
    const size_t stride = size_t(((w * 24 + 31) / 32) * 4);
    Bytes rows(stride * size_t(h), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // A 24-bit pixel is stored blue, green, red, hence the reversed order of the
            // arguments.
            rows[size_t(y) * stride + size_t(x) * 3] = b;
            rows[size_t(y) * stride + size_t(x) * 3 + 1] = g;
            rows[size_t(y) * stride + size_t(x) * 3 + 2] = r;
        }
    return Bmp(w, h, 24, {}, rows);
}

using shapesheet::Activate;

// Adds to the shape sheet fixture a current function library and an open-file dialog that answers
// at once with a path the test picks. A test calls Choose and then clicks the open button;
// whatever the page complains about is gathered in messages.
class PicturePages : public shapesheet::ShapeSheetTest
{
protected:
    void SetUp() override
    {
        ShapeSheetTest::SetUp();
        library = CFunctionLibrary::Load(CFunctionLibrary::kDefaultFile);
        CFunctionLibrary::SetCurrent(library.get());
        // The path is read when the dialog is asked for, not when the function is installed, so a
        // test can change chosen between two clicks on the same sheet.
        CFileDialogService::Install([this](const SOpenFileRequest&) { return chosen; });
    }
    void TearDown() override
    {
        // The library is owned by this fixture and dies with it, so it stops being the current one
        // before that.
        CFunctionLibrary::SetCurrent(nullptr);
        ShapeSheetTest::TearDown();
    }

    // Writes a file and makes it the one the open-file dialog answers.
    void Choose(const QString& name, const Bytes& bytes)
    {
        // A failed open ends only this helper, not the calling test. On return the QFile closes,
        // so the bytes are on disk before the page reads them.
        chosen = dir.filePath(name);
        QFile f(chosen);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
    }
    // Texts of the messages so far, oldest first; back() is the answer to the latest step.
    std::vector<QString> Texts() const
    {
        std::vector<QString> out;
        for (const auto& call : messages.Calls())
            out.push_back(call.text);
        return out;
    }

    // An opaque picture unit of 40 x 30 at (10, 10) holding a 2 x 2 blue picture. The unit is much
    // larger than its picture, so a test can tell whether loading another picture changes the
    // unit's size.
    static std::unique_ptr<CUnitMap> Blue2x2()
    {
        auto unit = std::make_unique<CUnitMap>();
        unit->m_x = 10, unit->m_y = 10, unit->m_width = 40, unit->m_height = 30;
        QImage blue(2, 2, QImage::Format_RGB32);
        blue.fill(qRgb(0, 0, 255));
        Dib::FromImage24(blue, &unit->m_pHeader, &unit->m_pBits);
        unit->CommitGeometry();
        return unit;
    }

    // Owner of the library that SetUp makes current by bare pointer.
    std::unique_ptr<CFunctionLibrary> library;
    QTemporaryDir dir;
    QString chosen;
};

// A path of three points with one time for each of the two segments, in tenths: 50 reads 5.0 on
// the page and 10 reads 1.0. The rectangle is fitted to the points before the geometry is
// committed.
std::unique_ptr<CUnitMoveAnimal> Path()
{
    auto u = std::make_unique<CUnitMoveAnimal>();
    // EXPECT rather than ASSERT, because a function that returns a value cannot use ASSERT.
    EXPECT_TRUE(u->SetPath({{0, 0}, {30, 40}, {30, 50}}, {50, 10}));
    u->FitRectToPath();
    u->CommitGeometry();
    return u;
}

} // namespace

// Follows one picture from the file to the unit: the preview changes on loading, the unit only on
// OK.
TEST_F(PicturePages, APictureLoadedShowsInThePreviewAndOkWritesItWithTheFillMode)
{
    auto unit = Blue2x2();
    auto sheet = SheetOf(*unit);
    auto* page = Activate<CPagePicture>(*sheet);
    ASSERT_NE(page, nullptr);
    // The preview is 220 x 190, so (110, 95) is its centre.
    EXPECT_EQ(page->Preview().pixel(110, 95), qRgb(0, 0, 255)) << "the unit's own picture first";
    EXPECT_TRUE(Child<QRadioButton>(*sheet, "1337")->isChecked());
    EXPECT_FALSE(Child<QRadioButton>(*sheet, "1350")->isEnabled()) << "no mask to show while opaque";

    // Cancelling the file question changes nothing.
    chosen.clear();
    Child<QPushButton>(*sheet, "11003")->click();
    EXPECT_EQ(page->Preview().pixel(110, 95), qRgb(0, 0, 255));

    Choose("green.bmp", Plain24(4, 2, 0, 255, 0));
    Child<QPushButton>(*sheet, "11003")->click();
    EXPECT_EQ(page->Preview().pixel(110, 95), qRgb(0, 255, 0));
    Child<QRadioButton>(*sheet, "1338")->click();
    EXPECT_EQ(unit->m_bTile, 0) << "nothing written before OK";
    sheet->Button(IDOK)->click();
    Dib::SInfo info;
    // Must hold before the checks below, which read what DibInfo filled in.
    ASSERT_TRUE(unit->DibInfo(&info));
    EXPECT_EQ(info.width, 4);
    EXPECT_EQ(info.Rows(), 2);
    EXPECT_EQ(unit->m_bTile, 1);
    EXPECT_EQ(unit->FieldRect(), QRect(10, 10, 40, 30)) << "the unit keeps its size";
    ASSERT_FALSE(unit->m_bmpCache.isNull());
    // The middle of the 40 x 30 unit. Each pixel of the new picture is green, so the colour does
    // not depend on where a tile begins.
    EXPECT_EQ(unit->m_bmpCache.pixel(20, 15), qRgb(0, 255, 0));
    EXPECT_TRUE(messages.Calls().empty());
}

// A picture with a colour table keeps its bit depth, and its table is carried over into the unit's
// colour items on OK.
TEST_F(PicturePages, APalettePictureBringsItsColourItems)
{
    auto unit = Blue2x2();
    auto sheet = SheetOf(*unit);
    Activate<CPagePicture>(*sheet);
    // 2 x 1 at four bits: index 0 and 1, colours red and yellow.
    Choose("palette.bmp", Bmp(2, 1, 4, {0xFF0000, 0xFFFF00}, {0x01, 0, 0, 0}));
    Child<QPushButton>(*sheet, "11003")->click();
    sheet->Button(IDOK)->click();
    Dib::SInfo info;
    ASSERT_TRUE(unit->DibInfo(&info));
    EXPECT_EQ(info.bitCount, 4);
    // Colour items are COLORREFs: 0x00BBGGRR.
    EXPECT_EQ(unit->m_crItem[0], 0x0000FFu);
    // Yellow is 0xFFFF00 in the file; with red and blue swapped it becomes 0x00FFFF.
    EXPECT_EQ(unit->m_crItem[1], 0x00FFFFu);
}

// Walks one sheet through three refusals and then a good mask. The bit depth is checked when the
// mask is loaded, the size only on OK, so a mask of the wrong size can sit in the page until then.
TEST_F(PicturePages, TransparencyNeedsAOneBitMaskOfThePicturesSize)
{
    auto unit = Blue2x2();
    auto sheet = SheetOf(*unit);
    auto* page = Activate<CPagePicture>(*sheet);
    auto* transparent = Child<QCheckBox>(*sheet, "1253");
    auto* showMask = Child<QRadioButton>(*sheet, "1350");
    transparent->click();
    EXPECT_TRUE(showMask->isEnabled());

    // OK without a mask is refused with its message.
    sheet->Button(IDOK)->click();
    // A refused OK leaves the sheet open, and the steps below go on in it.
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(Texts(), std::vector<QString>{"#57734"});
    EXPECT_EQ(unit->m_bTransparent, 0);

    // While the mask is shown the open button loads a mask: a picture of
    // more than one bit is no mask.
    showMask->click();
    Choose("colour.bmp", Plain24(2, 2, 1, 2, 3));
    Child<QPushButton>(*sheet, "11003")->click();
    EXPECT_EQ(Texts().back(), "#57733");
    // A mask of another size than the picture is refused at OK.
    Choose("mask3.bmp", Bmp(3, 3, 1, {0x000000, 0xFFFFFF}, Bytes(12, 0)));
    Child<QPushButton>(*sheet, "11003")->click();
    sheet->Button(IDOK)->click();
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(Texts().back(), "#57735");

    // A 2 x 2 mask whose top-left pixel is transparent (rows bottom first).
    Choose("mask.bmp", Bmp(2, 2, 1, {0x000000, 0xFFFFFF}, {0x00, 0, 0, 0, 0x80, 0, 0, 0}));
    // The second row of the file is the top one, and 0x80 sets its leftmost pixel.
    Child<QPushButton>(*sheet, "11003")->click();
    // The preview shows it in the largest centred square: 190 x 190 at x 15,
    // white where transparent.
    EXPECT_EQ(page->Preview().pixel(15 + 47, 47), qRgb(255, 255, 255));
    EXPECT_EQ(page->Preview().pixel(15 + 142, 142), qRgb(0, 0, 0));
    EXPECT_EQ(page->Preview().pixel(5, 95), qRgb(255, 255, 255)) << "outside the square";
    // The earlier refusals are still in the list, so the check is that OK adds none, not that the
    // list is empty.
    const size_t before = messages.Calls().size();
    sheet->Button(IDOK)->click();
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(messages.Calls().size(), before);
    EXPECT_EQ(unit->m_bTransparent, 1);
    // The unit keeps the mask top row first, so 0x80 moves to the front, and in four bytes where
    // the file's padded rows took eight.
    EXPECT_EQ(unit->m_pMask, (Bytes{0x80, 0x00, 0x00, 0x00}));

    // Taking the transparency away again shows the picture and drops the mask.
    sheet = SheetOf(*unit);
    page = Activate<CPagePicture>(*sheet);
    showMask = Child<QRadioButton>(*sheet, "1350");
    ASSERT_TRUE(showMask->isEnabled());
    showMask->click();
    // Unticked while the mask is on view: the mask button is disabled, so the view has to go back
    // to the picture by itself.
    Child<QCheckBox>(*sheet, "1253")->click();
    EXPECT_FALSE(showMask->isEnabled());
    EXPECT_TRUE(Child<QRadioButton>(*sheet, "1349")->isChecked());
    EXPECT_EQ(page->Preview().pixel(110, 95), qRgb(0, 0, 255));
    sheet->Button(IDOK)->click();
    EXPECT_EQ(unit->m_bTransparent, 0);
    EXPECT_TRUE(unit->m_pMask.empty());
}

// Each bad file must give exactly one message and leave the preview alone. The closing OK then
// writes back the picture the page still holds, and the saved bytes show that nothing of the
// failed files got in.
TEST_F(PicturePages, FilesThatAreNoPictureAreToldAndChangeNothing)
{
    auto unit = Blue2x2();
    const Bytes before = DisplayApp().SaveUnitToBuffer(*unit);
    auto sheet = SheetOf(*unit);
    auto* page = Activate<CPagePicture>(*sheet);
    struct SCase
    {
        const char* name;
        Bytes bytes;
        const char* says; // part of the message
    };
    Bytes cut = Plain24(4, 4, 9, 9, 9);
    // The whole file is 54 + 4 * 12 = 102 bytes; at 92 the headers still promise 48 bytes of
    // pixels but only 38 follow.
    cut.resize(cut.size() - 10);
    // The bytes of picture.png are a good BMP, so its name alone gets it refused. The bytes of
    // broken.jpg begin with the JPEG start marker and then break off.
    const SCase cases[] = {
        {"cut.bmp", cut, "cut.bmp"},
        {"empty.bmp", {}, "empty.bmp"},
        {"picture.png", Plain24(2, 2, 1, 1, 1), "neither a BMP nor a JPG"},
        {"broken.jpg", {0xFF, 0xD8, 0x00, 0x01}, CUnitMap::kJpegError},
    };
    for (const SCase& c : cases) {
        messages.Clear();
        Choose(c.name, c.bytes);
        Child<QPushButton>(*sheet, "11003")->click();
        ASSERT_EQ(messages.Calls().size(), 1u) << c.name;
        EXPECT_TRUE(messages.Calls()[0].text.contains(QString::fromLatin1(c.says))) << messages.Calls()[0].text.toStdString();
        EXPECT_EQ(page->Preview().pixel(110, 95), qRgb(0, 0, 255)) << c.name;
    }
    sheet->Button(IDOK)->click();
    EXPECT_EQ(DisplayApp().SaveUnitToBuffer(*unit), before);
}

// OK without any change must be a round trip: the fill mode, the mask and the picture are read
// into the page and written back to the same saved bytes.
TEST_F(PicturePages, ATransparentTiledPictureComesBackUnchangedFromOk)
{
    auto unit = Blue2x2();
    unit->m_bTile = 1;
    // Gives the unit a mask without a file; the page then opens with transparency ticked.
    unit->BuildMask();
    const Bytes before = DisplayApp().SaveUnitToBuffer(*unit);
    auto sheet = SheetOf(*unit);
    Activate<CPagePicture>(*sheet);
    EXPECT_TRUE(Child<QRadioButton>(*sheet, "1338")->isChecked());
    EXPECT_TRUE(Child<QCheckBox>(*sheet, "1253")->isChecked());
    EXPECT_TRUE(Child<QRadioButton>(*sheet, "1350")->isEnabled());
    sheet->Button(IDOK)->click();
    EXPECT_EQ(DisplayApp().SaveUnitToBuffer(*unit), before);
}

// The list alternates points and segments: rows 0, 2 and 4 are points, rows 1 and 3 the times
// between them. Choosing a row swaps the coordinate fields for the time field or back, and edits
// to earlier rows must survive the change.
TEST_F(PicturePages, ThePathPageEditsPointsAndTimes)
{
    auto unit = Path();
    auto sheet = SheetOf(*unit);
    ASSERT_EQ(sheet->GetPageCount(), 2);
    auto* page = Activate<CPageMoveAnimal>(*sheet);
    auto* list = Child<QListWidget>(*sheet, "1129");
    ASSERT_EQ(list->count(), 5) << "three points and the two segments between them";
    auto* x = Child<QLineEdit>(*sheet, "1016");
    auto* y = Child<QLineEdit>(*sheet, "1115");
    auto* time = Child<QLineEdit>(*sheet, "9024");
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(x->text(), "0");
    EXPECT_TRUE(time->isHidden());
    x->setText("5");
    // setText does not emit textEdited, which QLineEdit sends only for the user's typing, so the
    // signal is sent by hand.
    Q_EMIT x->textEdited("5");

    list->setCurrentRow(3);
    EXPECT_TRUE(x->isHidden());
    EXPECT_FALSE(time->isHidden());
    // Row 3 is the second segment, whose time is 10 tenths.
    EXPECT_EQ(time->text(), "1.0");
    time->setText("2.5");
    Q_EMIT time->textEdited("2.5");
    list->setCurrentRow(4);
    EXPECT_EQ(y->text(), "50");
    y->setText("70");
    Q_EMIT y->textEdited("70");
    EXPECT_EQ(page->Points(), (std::vector<QPoint>{{5, 0}, {30, 40}, {30, 70}}));
    EXPECT_EQ(page->Times(), (std::vector<uint32_t>{50, 25}));
    EXPECT_EQ(unit->m_aPoints.front(), QPoint(0, 0)) << "nothing written before OK";

    sheet->Button(IDOK)->click();
    EXPECT_EQ(unit->m_aPoints, (std::vector<QPoint>{{5, 0}, {30, 40}, {30, 70}}));
    EXPECT_EQ(unit->m_aTimes, (std::vector<uint32_t>{50, 25}));
    // Fitted anew to the edited points: x from 5 to 30 and y from 0 to 70.
    EXPECT_EQ(unit->FieldRect(), QRect(5, 0, 25, 70));
    EXPECT_EQ(unit->m_ptPositionX, 5);

    // Cancel leaves the path as it is.
    const Bytes before = DisplayApp().SaveUnitToBuffer(*unit);
    sheet = SheetOf(*unit);
    Activate<CPageMoveAnimal>(*sheet);
    auto* x2 = Child<QLineEdit>(*sheet, "1016");
    x2->setText("99");
    Q_EMIT x2->textEdited("99");
    sheet->Button(IDCANCEL)->click();
    EXPECT_EQ(DisplayApp().SaveUnitToBuffer(*unit), before);

    // Spaces around the number are ignored. What is below a tenth is dropped, so 0.05 gives 0 and
    // not 1. Negative or unreadable text gives 0, and 1e12, too large for 32 bits in tenths, stops
    // at the largest value.
    const std::pair<const char*, uint32_t> times[] = {
        {"2.3", 23}, {" 7 ", 70}, {"0.05", 0}, {"0.1", 1}, {"-1", 0}, {"abc", 0}, {"", 0}, {"1e12", 0xFFFFFFFFu},
    };
    for (const auto& [text, tenths] : times)
        EXPECT_EQ(CPageMoveAnimal::ParseTime(text), tenths) << text;
}

// A variable exists only while its box is ticked. The page works on its own copy, and OK alone
// adds it to the unit or takes it away.
TEST_F(PicturePages, TheControlPageAddsEditsAndDropsTheEnableAndResetVariables)
{
    auto unit = Path();
    auto sheet = SheetOf(*unit);
    Activate<CPageMoveCtrl>(*sheet);
    auto* option = Child<QCheckBox>(*sheet, "9386");
    auto* enable = Child<QCheckBox>(*sheet, "9397");
    auto* enableAddress = Child<QPushButton>(*sheet, "19004");
    auto* resetAddress = Child<QPushButton>(*sheet, "19005");
    EXPECT_TRUE(option->isChecked());
    EXPECT_FALSE(enable->isChecked());
    EXPECT_FALSE(enableAddress->isEnabled());
    EXPECT_FALSE(resetAddress->isEnabled());
    option->click();
    enable->click();
    EXPECT_TRUE(enableAddress->isEnabled());

    // The address button edits the variable's copy in an address sheet.
    sheets.Clear(); // Clear also drops the user function: clear first
    // Plays the user in the address sheet: it checks which sheet and page were asked for, enters
    // an address and accepts.
    sheets.SetUser([](const SPropertySheetRequest& request) {
        EXPECT_EQ(request.sheet, "CNoApplySheet");
        EXPECT_EQ(request.pages, std::vector<std::string>{"CPageObjectCommon"});
        auto* var = static_cast<CUnitVar*>(request.subject);
        var->m_addr.SegValue = {42};
        return true;
    });
    enableAddress->click();
    ASSERT_EQ(sheets.Requests().size(), 1u);
    EXPECT_EQ(unit->m_bindEnable.variable, nullptr) << "nothing written before OK";
    sheet->Button(IDOK)->click();
    EXPECT_EQ(unit->m_bOption, 0);
    auto* var = dynamic_cast<CUnitVar*>(unit->m_bindEnable.variable.Get());
    ASSERT_NE(var, nullptr);
    EXPECT_EQ(var->m_addr.SegValue, std::vector<uint32_t>{42});
    // Only the enable box was ticked, so the unit gains one variable and the reset binding stays
    // empty.
    EXPECT_EQ(unit->m_vars.size(), 1u);
    EXPECT_EQ(unit->m_bindReset.variable, nullptr);

    // Unticked, the variable goes again.
    sheet = SheetOf(*unit);
    Activate<CPageMoveCtrl>(*sheet);
    EXPECT_TRUE(Child<QCheckBox>(*sheet, "9397")->isChecked());
    Child<QCheckBox>(*sheet, "9397")->click();
    sheet->Button(IDOK)->click();
    EXPECT_EQ(unit->m_bindEnable.variable, nullptr);
    // The variable leaves the unit's list as well as the binding, so none stays behind without a
    // use.
    EXPECT_TRUE(unit->m_vars.empty());
}
