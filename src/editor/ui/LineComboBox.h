#pragma once

#include <QComboBox>

// A combo of line widths: each entry draws a dashed black line of its width
// across its middle. Choosing an entry hands the focus on to the next
// control.
class CLineComboBox final : public QComboBox
{
public:
    explicit CLineComboBox(QWidget* parent = nullptr);

    // Appends "item<n>" (n the entries before it) for a line of the width.
    void AddLine(int width);
    int LineWidth(int index) const { return itemData(index).toInt(); }
};
