/*
 * Edits a unit's bitmap, its one-bit transparency mask and how both are drawn. SetPicture copies
 * the unit's data into the page, OpenFile replaces either the picture or the mask, depending on
 * which of the two is being shown, and OnApply checks that they fit together before writing them
 * back. Two images serve the view: m_picture keeps the scaled picture, while m_preview is what is
 * on screen and may be overwritten by the mask.
 */
#include "units/shapes/ui/PagePicture.h"

#include "model/Dib.h"
#include "model/PictureFunctions.h"
#include "model/UnitServices.h"
#include "platform/CodePage.h"
#include "platform/FileDialogService.h"
#include "platform/MessageService.h"
#include "units/shapes/UnitMap.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QString Text(int id) { return CCodePage::ToQString(UnitServices().LoadString(id)); }

void Error(int textId)
{
    CMessageService::MessageBox(Text(textId), MB_OK | MB_ICONERROR, Text(CPagePicture::kCaptionId));
}

} // namespace

CPagePicture::CPagePicture(CUnitMap* unit, QWidget* parent) : CPropertyPage(tr("Picture"), parent)
{
    setObjectName("CPagePicture");
    m_preview = QImage(kPreviewWidth, kPreviewHeight, QImage::Format_RGB32);
    m_preview.fill(Qt::white);
    // Both images start white, so a page without a picture shows an empty area.
    m_picture = m_preview;
    m_view = new QLabel(this);
    m_view->setObjectName("preview");
    // The two extra pixels leave room for the one-pixel frame on each side.
    m_view->setFixedSize(kPreviewWidth + 2, kPreviewHeight + 2);
    m_view->setFrameShape(QFrame::Box);
    m_open = new QPushButton(tr("Open..."), this);
    m_open->setObjectName("11003");
    m_transparentBox = new QCheckBox(tr("Transparent"), this);
    m_transparentBox->setObjectName("1253");
    m_stretch = new QRadioButton(tr("Stretch"), this);
    m_stretch->setObjectName("1337");
    m_tile = new QRadioButton(tr("Tile"), this);
    m_tile->setObjectName("1338");
    m_showPicture = new QRadioButton(tr("Picture"), this);
    m_showPicture->setObjectName("1349");
    m_showMask = new QRadioButton(tr("Mask"), this);
    m_showMask->setObjectName("1350");
    // All four radio buttons have this page as parent at this point; explicit groups keep the fill
    // choice and the view choice independent.
    auto* fill = new QButtonGroup(this);
    fill->addButton(m_stretch);
    fill->addButton(m_tile);
    auto* show = new QButtonGroup(this);
    show->addButton(m_showPicture);
    show->addButton(m_showMask);
    if (unit)
        SetPicture(unit, unit->PreviewImage());
}

void CPagePicture::SetPicture(CUnitMap* unit, const QImage& preview)
{
    m_unit = unit;
    // Only the first picture is taken. Once m_header is filled, a later call changes the target
    // unit but keeps the picture, mask and flags already in the page.
    if (!unit || !unit->HasDib() || !m_header.empty())
        return;
    m_header = unit->m_pHeader;
    m_bits = unit->m_pBits;
    m_fillMode = unit->m_bTile ? 1 : 0;
    m_transparent = unit->m_bTransparent ? 1 : 0;
    m_picture = QImage(kPreviewWidth, kPreviewHeight, QImage::Format_RGB32);
    m_picture.fill(Qt::white);
    if (!preview.isNull()) {
        QPainter p(&m_picture);
        p.drawImage(QRect(0, 0, kPreviewWidth - 1, kPreviewHeight - 1), preview);
    }
    m_transparencyBound = unit->m_bindTransparent.IsBound();
    Dib::SInfo info;
    // The mask bytes carry no size of their own, so width and rows come from the picture's header.
    // If that header does not check out, the mask is not taken.
    if (!unit->m_pMask.empty() && Dib::Check(m_header, m_bits.size(), &info)) {
        m_mask = unit->m_pMask;
        m_maskWidth = info.width;
        m_maskHeight = info.Rows();
    }
}

void CPagePicture::OnInitDialog()
{
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    left->addWidget(m_open);
    auto* fillBox = new QGroupBox(tr("Fill"), this);
    auto* fillLayout = new QVBoxLayout(fillBox);
    fillLayout->addWidget(m_stretch);
    fillLayout->addWidget(m_tile);
    left->addWidget(fillBox);
    left->addWidget(m_transparentBox);
    auto* showBox = new QGroupBox(tr("Show"), this);
    auto* showLayout = new QVBoxLayout(showBox);
    showLayout->addWidget(m_showPicture);
    showLayout->addWidget(m_showMask);
    left->addWidget(showBox);
    left->addStretch();
    layout->addLayout(left);
    layout->addWidget(m_view, 0, Qt::AlignTop);
    layout->addStretch();

    (m_fillMode == 1 ? m_tile : m_stretch)->setChecked(true);
    m_transparentBox->setChecked(m_transparent != 0);
    m_showPicture->setChecked(true);
    ShowPicture();
    // The mask can be viewed only if transparency is switched on or bound to a variable.
    if (!m_transparencyBound && !m_transparent)
        m_showMask->setEnabled(false);

    connect(m_open, &QPushButton::clicked, this, [this] {
        SOpenFileRequest request;
        request.filter = QString::fromLatin1(CUnitMap::kFileFilter);
        const QString path = CFileDialogService::GetOpenFileName(request);
        if (!path.isEmpty())
            OpenFile(path);
    });
    // The clicked signal comes only from the user, so the setChecked call inside
    // TransparentClicked does not start it again.
    connect(m_transparentBox, &QCheckBox::clicked, this, [this] { TransparentClicked(); });
    connect(m_stretch, &QRadioButton::clicked, this, [this] { SetModified(); });
    connect(m_tile, &QRadioButton::clicked, this, [this] { SetModified(); });
    connect(m_showPicture, &QRadioButton::clicked, this, [this] { ShowPicture(); });
    connect(m_showMask, &QRadioButton::clicked, this, [this] { ShowMask(); });
}

void CPagePicture::UpdatePreview() { m_view->setPixmap(QPixmap::fromImage(m_preview)); }

// Copies from m_picture because ShowMask draws over m_preview.
void CPagePicture::ShowPicture()
{
    m_preview = m_picture;
    UpdatePreview();
}

void CPagePicture::ShowMask()
{
    // Without a mask the view stays as it is, yet the Mask button remains checked, and that is
    // what makes OpenFile load a mask.
    if (m_mask.empty() || m_maskWidth <= 0 || m_maskHeight <= 0)
        return;
    const IPictureFunctions* library = PictureFunctions();
    if (!library || !library->HasExport("_GetMaxRect@12"))
        return;
    const QRect area = library->GetMaxRect(QRect(0, 0, kPreviewWidth, kPreviewHeight), m_maskWidth, m_maskHeight);
    QImage mask(m_maskWidth, m_maskHeight, QImage::Format_RGB32);
    const size_t row = Dib::MaskRowBytes(m_maskWidth);
    // The leftmost pixel is the highest bit of its byte: x = 10 tests byte 1 of the row with 0x80
    // >> 2, which is 0x20. Set bits are drawn white, clear bits black.
    for (int y = 0; y < m_maskHeight; ++y)
        for (int x = 0; x < m_maskWidth; ++x)
            mask.setPixel(x, y, m_mask[size_t(y) * row + size_t(x / 8)] & (0x80 >> (x % 8)) ? qRgb(255, 255, 255)
                                                                                              : qRgb(0, 0, 0));
    m_preview.fill(Qt::white);
    QPainter p(&m_preview);
    p.setPen(Qt::black);
    p.drawRect(0, 0, kPreviewWidth - 1, kPreviewHeight - 1);
    // The size is reduced by one but kept at 1 or more, so a very narrow or flat mask does not
    // vanish.
    p.drawImage(QRect(area.x(), area.y(), std::max(1, area.width() - 1), std::max(1, area.height() - 1)), mask);
    p.end();
    UpdatePreview();
}

void CPagePicture::OpenFile(const QString& path)
{
    // The file is loaded into a temporary unit, so a failed load leaves the page's picture and
    // mask unchanged.
    CUnitMap loaded;
    QString error;
    if (!loaded.LoadPictureFile(path, &error)) {
        if (!error.isEmpty())
            CMessageService::MessageBox(error, MB_OK | MB_ICONERROR);
        return;
    }
    Dib::SInfo info;
    if (!loaded.DibInfo(&info))
        return;
    if (m_showMask->isChecked()) {
        // The rows are copied below as mask bits without conversion, which works only with one bit
        // per pixel.
        if (info.bitCount != 1) {
            Error(kMaskNotMonoId);
            return;
        }
        // DIB rows (bottom row first unless the height is negative) become
        // mask rows, top row first; colour index 1 is transparent.
        m_maskWidth = info.width;
        m_maskHeight = info.Rows();
        const size_t row = Dib::MaskRowBytes(info.width);
        m_mask.assign(Dib::MaskSize(info.width, info.height), 0);
        // Source rows advance by the DIB's stride and target rows by the mask's own row size, so
        // only the first row bytes of each are taken. With 3 rows stored bottom up, i = 0 goes to
        // row 2 and i = 2 to row 0.
        for (int i = 0; i < m_maskHeight; ++i) {
            const uint8_t* src = loaded.m_pBits.data() + info.Stride() * size_t(i);
            const int target = info.height > 0 ? m_maskHeight - 1 - i : i;
            std::copy(src, src + row, m_mask.begin() + std::ptrdiff_t(size_t(target) * row));
        }
        ShowMask();
    } else {
        // The mask is left alone even if the new picture has another size; OnApply compares the
        // two.
        m_header = loaded.m_pHeader;
        m_bits = loaded.m_pBits;
        const QImage image = Dib::ToImage(m_header, m_bits);
        m_picture.fill(Qt::white);
        QPainter p(&m_picture);
        p.drawImage(QRect(0, 0, kPreviewWidth - 1, kPreviewHeight - 1), image);
        p.end();
        ShowPicture();
    }
    SetModified();
}

void CPagePicture::TransparentClicked()
{
    m_transparent = m_transparent ? 0 : 1;
    m_transparentBox->setChecked(m_transparent != 0);
    // With bound transparency the mask view stays available whatever the box says.
    if (m_transparencyBound)
        return;
    m_showMask->setEnabled(m_transparent != 0);
    // The Mask button has just been disabled, so the view must return to the picture. Setting the
    // button from code emits no clicked signal, hence the direct call to ShowPicture.
    if (!m_transparent && !m_showPicture->isChecked()) {
        m_showPicture->setChecked(true);
        ShowPicture();
    }
    SetModified();
}

bool CPagePicture::OnApply()
{
    if (!m_unit)
        return true;
    // Bound transparency needs a mask even with the box unticked, as the variable may switch it
    // on. The checks on the mask come before the first write, so a refusal leaves the unit
    // unchanged.
    const bool wantsMask = m_transparencyBound || m_transparent;
    if (wantsMask) {
        if (m_mask.empty()) {
            Error(kNoMaskId);
            return false;
        }
        Dib::SInfo info;
        // Mask and picture must match in width and rows. Rows() is compared, not the height, whose
        // sign only tells the row order.
        if (!Dib::Check(m_header, m_bits.size(), &info) || info.width != m_maskWidth || info.Rows() != m_maskHeight) {
            Error(kMaskSizeId);
            return false;
        }
    }
    // Drops the old mask when transparency is being switched off; if a mask is still wanted, the
    // next step puts in the page's one.
    if (!m_transparencyBound && m_unit->m_bTransparent)
        m_unit->m_pMask.clear();
    if (wantsMask)
        m_unit->m_pMask = m_mask;
    // Compared byte for byte, so the colour table is taken over again only when the picture has
    // really changed, not when just the fill or mask has.
    if (!m_header.empty() && !m_bits.empty() && (m_header != m_unit->m_pHeader || m_bits != m_unit->m_pBits)) {
        m_unit->m_pHeader = m_header;
        m_unit->m_pBits = m_bits;
        m_unit->TakeItemsFromTable();
    }
    m_unit->m_bTransparent = m_transparent;
    m_unit->m_bTile = m_tile->isChecked() ? 1 : 0;
    // Comes last, when picture, mask and both flags are in the unit.
    m_unit->RebuildBitmap();
    return true;
}
