/*
 * Lets the user pick a hatch style, two colours and a pattern origin. A style click goes into
 * m_nHatchStyle at once, whereas typing in the origin edits only calls Changed; their text reaches
 * m_nOriginX and m_nOriginY when SaveData runs. The signals are connected after the initial values
 * are set, so filling the dialog does not count as a change.
 */
#include "units/shapes/ui/PageFillHatch.h"

#include "inhouse/ui/ColorComboBox.h"
#include "platform/MessageService.h"
#include "units/shapes/HatchPatterns.h"

#include <QFormLayout>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QVBoxLayout>

namespace {

constexpr int kIconSize = 32;

// A hatch style black on white over the icon's square.
QIcon HatchIcon(int style)
{
    // A pattern is eight row bytes with the leftmost pixel in the top bit, repeated four times
    // each way to fill the 32-pixel icon. At x = 10 the mask is 0x80 >> 2 = 0x20.
    const uint8_t* rows = HatchPattern(style);
    QImage image(kIconSize, kIconSize, QImage::Format_RGB32);
    for (int y = 0; y < kIconSize; ++y)
        for (int x = 0; x < kIconSize; ++x)
            image.setPixel(x, y, (rows[y % 8] & (0x80 >> (x % 8))) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    return QIcon(QPixmap::fromImage(image));
}

} // namespace

CPageFillHatch::CPageFillHatch(CPropertyPage* page)
    : CFillDialog(page, "CPageFillHatch"), m_comboFore(NewColorCombo("9059")), m_comboBack(NewColorCombo("9061"))
{
}

void CPageFillHatch::OnInitDialog()
{
    m_listStyle = new QListWidget(this);
    m_listStyle->setObjectName("28000");
    m_listStyle->setViewMode(QListView::IconMode);
    m_listStyle->setIconSize(QSize(kIconSize, kIconSize));
    m_listStyle->setMovement(QListView::Static);
    m_listStyle->setResizeMode(QListView::Adjust);
    for (int i = 0; i < kHatchStyleCount; ++i)
        m_listStyle->addItem(new QListWidgetItem(HatchIcon(i), QString::asprintf("%02d", i + 1)));
    // A style outside the list leaves no row selected, and the field keeps its number until a row
    // is chosen.
    if (m_nHatchStyle >= 0 && m_nHatchStyle < kHatchStyleCount) {
        m_listStyle->setCurrentRow(m_nHatchStyle);
        m_listStyle->scrollToItem(m_listStyle->item(m_nHatchStyle));
    }
    connect(m_listStyle, &QListWidget::currentRowChanged, this, [this](int row) { OnItemChangedStyleList(row); });

    m_editX = new QLineEdit(QString::number(m_nOriginX), this);
    m_editX->setObjectName("1016");
    m_editY = new QLineEdit(QString::number(m_nOriginY), this);
    m_editY->setObjectName("1115");
    auto* form = new QFormLayout;
    form->addRow(tr("Fore colour"), m_comboFore);
    form->addRow(tr("Back colour"), m_comboBack);
    form->addRow(tr("Origin x"), m_editX);
    form->addRow(tr("Origin y"), m_editY);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_listStyle, 1);
    layout->addLayout(form);
    for (CColorComboBox* combo : {m_comboFore, m_comboBack})
        connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] { Changed(); });
    for (QLineEdit* edit : {m_editX, m_editY})
        connect(edit, &QLineEdit::textEdited, this, [this] { Changed(); });
}

void CPageFillHatch::OnItemChangedStyleList(int item)
{
    // The list reports row -1 when it has no current item; that must not overwrite the style.
    if (item < 0 || item == m_nHatchStyle)
        return;
    m_nHatchStyle = item;
    Changed();
}

void CPageFillHatch::SaveData()
{
    // The edits do not exist before the dialog is created, and the fields then already hold the
    // values.
    if (!IsCreated())
        return;
    for (auto [edit, field] : {std::pair{m_editX, &m_nOriginX}, {m_editY, &m_nOriginY}}) {
        bool ok = false;
        // Base 10 is explicit, so "010" reads as 10 and "0x10" is refused. Since x is stored
        // before y is parsed, a bad y still leaves the new x in place.
        const int value = edit->text().trimmed().toInt(&ok, 10);
        if (!ok) {
            CMessageService::MessageBox(tr("Please enter an integer."), MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        *field = value;
    }
}
