/*
 * Offers colours as swatches and keeps the chosen one in m_current, apart from the list itself.
 * Setting a source, setting a colour and picking one in the chooser all end in Rebuild, which
 * refills the list with signals blocked and selects the entry of the given colour. A plain pick by
 * the user reaches m_current through currentIndexChanged instead.
 */
#include "inhouse/ui/ColorComboBox.h"

#include <QColorDialog>
#include <QPainter>
#include <QPixmap>

namespace {

QIcon Swatch(const QColor& color)
{
    QPixmap pixmap(28, 14);
    pixmap.fill(color);
    QPainter p(&pixmap);
    p.setPen(Qt::black);
    p.drawRect(0, 0, pixmap.width() - 1, pixmap.height() - 1);
    return QIcon(pixmap);
}

QString ColorText(uint32_t color)
{
    // Red sits in the low byte: 0x0000FF00 gives "0, 255, 0".
    return QString("%1, %2, %3").arg(color & 0xFF).arg((color >> 8) & 0xFF).arg((color >> 16) & 0xFF);
}

} // namespace

CColorComboBox::CColorComboBox(QWidget* parent)
    : QComboBox(parent)
{
    setIconSize(QSize(28, 14));
    setMinimumContentsLength(12);
    connect(this, QOverload<int>::of(&QComboBox::activated), this, &CColorComboBox::OnActivated);
    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int index) {
        // The "Other colour..." entry leaves m_current alone, so the chooser can start from the
        // last real colour and fall back to it on Cancel.
        const QVariant data = itemData(index);
        if (index >= 0 && data.toLongLong() != kOtherEntry)
            m_current = static_cast<uint32_t>(data.toLongLong());
    });
    Rebuild(0);
}

QColor CColorComboBox::ToQColor(uint32_t colorRef)
{
    return QColor(static_cast<int>(colorRef & 0xFF), static_cast<int>((colorRef >> 8) & 0xFF),
                  static_cast<int>((colorRef >> 16) & 0xFF));
}

uint32_t CColorComboBox::FromQColor(const QColor& color)
{
    return static_cast<uint32_t>(color.red()) | (static_cast<uint32_t>(color.green()) << 8) |
           (static_cast<uint32_t>(color.blue()) << 16);
}

void CColorComboBox::SetColorSource(const std::vector<uint32_t>& colors)
{
    m_source = colors;
    Rebuild(m_current);
}

void CColorComboBox::SetCurColor(uint32_t color)
{
    Rebuild(color & 0xFFFFFF);
}

uint32_t CColorComboBox::GetCurColor() const
{
    return m_current;
}

void CColorComboBox::AddColor(uint32_t color, const QString& text)
{
    addItem(Swatch(ToQColor(color)), text, QVariant(static_cast<qlonglong>(color)));
}

void CColorComboBox::Rebuild(uint32_t current)
{
    const QSignalBlocker block(this);
    clear();
    int selected = -1;
    for (size_t i = 0; i < m_source.size(); ++i) {
        const uint32_t c = m_source[i] & 0xFFFFFF;
        AddColor(c, QString::number(i) + ": " + ColorText(c));
        // Of equal table colours the first is selected.
        if (selected < 0 && c == current)
            selected = static_cast<int>(i);
    }
    if (selected < 0) {
        AddColor(current, ColorText(current));
        selected = count() - 1;
    }
    if (m_source.empty())
        addItem(tr("Other colour..."), QVariant(static_cast<qlonglong>(kOtherEntry)));
    // The index handler is blocked here, so m_current has to be set by hand.
    m_current = current;
    setCurrentIndex(selected);
}

void CColorComboBox::OnActivated(int index)
{
    if (itemData(index).toLongLong() != kOtherEntry)
        return;
    const QColor chosen = QColorDialog::getColor(ToQColor(m_current), this, tr("Choose a colour"));
    const uint32_t before = m_current;
    Rebuild(chosen.isValid() ? FromQColor(chosen) : before);
    // Rebuild was silent, so a new colour is announced here; Cancel or the same colour again
    // announces nothing.
    if (m_current != before)
        Q_EMIT currentIndexChanged(currentIndex());
}
