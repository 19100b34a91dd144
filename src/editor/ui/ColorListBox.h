#pragma once

#include <QListWidget>

#include <cstdint>

// A list box whose entries carry a colour (COLORREF, 0x00BBGGRR): each entry
// shows a swatch of its colour left of its text. The colour group dialog
// lists named colours in it.
class CColorListBox final : public QListWidget
{
public:
    explicit CColorListBox(QWidget* parent = nullptr);

    // Appends an entry; its index is returned.
    int AddColorItem(const QString& text, uint32_t color);
    uint32_t ItemColor(int index) const;

    // Where an entry of the given rectangle draws its swatch and its text.
    static QRect SwatchRect(const QRect& item);
    static QRect TextRect(const QRect& item);
};
