#pragma once

#include <QComboBox>

#include <cstdint>
#include <vector>

// The colour combo: a drop-down of colour swatches. Its colour source is the
// panel's colour table (2, 16 or 256 colours), whose colours it offers in
// order; a current colour outside the table is shown as one more entry. An
// empty source (panels with 16-bit colour) offers the current colour and
// "Other colour...", which opens the colour chooser. Colours are COLORREF
// values (0x00BBGGRR). The combo's currentIndexChanged is its selection-change
// notification.
class CColorComboBox : public QComboBox
{
public:
    explicit CColorComboBox(QWidget* parent = nullptr);

    void SetColorSource(const std::vector<uint32_t>& colors);
    const std::vector<uint32_t>& ColorSource() const { return m_source; }
    void SetCurColor(uint32_t color);
    uint32_t GetCurColor() const;

    static QColor ToQColor(uint32_t colorRef);
    static uint32_t FromQColor(const QColor& color);

    // Entry data marking "Other colour...".
    static constexpr int kOtherEntry = -1;

private:
    void Rebuild(uint32_t current);
    void AddColor(uint32_t color, const QString& text);
    void OnActivated(int index);

    std::vector<uint32_t> m_source;
    uint32_t m_current = 0;
};
