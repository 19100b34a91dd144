/*
 * Builds the About box in its constructor: a painted panel picture beside the bold version text
 * and the owner lines, with an OK button that accepts the dialog. Two static methods compose the
 * texts from the application state and from CSoftwareName; the constructor calls them once, so an
 * open box does not follow later changes.
 */
#include "app/ui/AboutDlg.h"

#include "app/AppState.h"
#include "app/SoftwareName.h"
#include "inhouse/LanguageLibrary.h"
#include "platform/CodePage.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A small picture of a touch panel for the box's corner.
QPixmap PanelPicture()
{
    // An unfilled QPixmap has undefined pixels, and the rounded body leaves the corners uncovered,
    // hence the transparent fill.
    QPixmap pixmap(48, 40);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(60, 64, 72));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(1, 1, 46, 38), 5, 5);
    p.setBrush(QColor(90, 170, 230));
    p.drawRect(QRectF(6, 6, 36, 24));
    p.setBrush(QColor(120, 210, 120));
    // Centred below the screen: 21 + 6 / 2 = 24 is half the width of 48, and 32 lies under the
    // screen's lower edge at 6 + 24 = 30.
    p.drawEllipse(QRectF(21, 32, 6, 5));
    return pixmap;
}

} // namespace

CAboutDlg::CAboutDlg(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QString::number(IDD));
    setWindowTitle(CLanguageLibrary::LoadString(195) + CCodePage::ToQString(AppState().g_SoftwareName));

    auto* picture = new QLabel(this);
    picture->setPixmap(PanelPicture());
    picture->setAlignment(Qt::AlignTop);

    auto* version = new QLabel(VersionText(), this);
    version->setObjectName("1217");
    QFont bold = version->font();
    bold.setBold(true);
    version->setFont(bold);

    auto* owner = new QLabel(OwnerText(), this);
    owner->setObjectName("1218");
    owner->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("1");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* texts = new QVBoxLayout;
    texts->addWidget(version);
    texts->addSpacing(8);
    texts->addWidget(owner);
    // Takes up spare height, so the texts stay at the top beside the top-aligned picture.
    texts->addStretch(1);
    auto* row = new QHBoxLayout;
    row->addWidget(picture);
    row->addSpacing(12);
    row->addLayout(texts, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
    setMinimumWidth(320);
}

QString CAboutDlg::VersionText()
{
    return CCodePage::ToQString(AppState().g_SoftwareName) + "\n " + QString::fromLatin1(SoftwareVersion);
}

QString CAboutDlg::OwnerText()
{
    QStringList lines;
    const struct
    {
        const char* key;
        const char* label;
    } contacts[] = {{"Tel", "Tel: "}, {"Fax", "Fax: "}, {"Web", "Web: "}};
    for (const auto& c : contacts) {
        const std::string value = CSoftwareName::ReadOwnerLine(c.key);
        if (!value.empty())
            lines << QString::fromLatin1(c.label) + CCodePage::ToQString(value);
    }
    // Added even when empty, unlike the contacts: with only Tel "555" and License "X" the result
    // is "Tel: 555", a line break and "X".
    lines << CCodePage::ToQString(CSoftwareName::ReadOwnerLine("License"));
    return lines.join('\n');
}
