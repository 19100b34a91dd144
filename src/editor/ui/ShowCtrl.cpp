/*
 * Gets its background by letting Qt fill the widget from its own palette.
 */
#include "editor/ui/ShowCtrl.h"

CShowCtrl::CShowCtrl(QWidget* parent)
    : QWidget(parent)
{
    setObjectName("CShowCtrl");
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(p);
}
