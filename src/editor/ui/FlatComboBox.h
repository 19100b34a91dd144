#pragma once

#include <QComboBox>

// The combo box of the zoom and preview-state toolbars. Return in it goes
// to the screen view that last had the focus: the zoom combo (32865) applies
// its text as the zoom, the state combo (32795) its number as the preview
// state. Without such a view Return does nothing.
class CFlatComboBox final : public QComboBox
{
public:
    // An editable combo takes typed text (the zoom combo); the other offers
    // its list only.
    CFlatComboBox(bool editable, QWidget* parent = nullptr);

    // The Return handling; true when the key was taken.
    bool HandleReturn();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void WatchLineEdit();
};
