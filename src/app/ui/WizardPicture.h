#pragma once

#include <QPixmap>
#include <QRect>

class QPainter;

// The pictures of the new-project wizard's pages: the installation's
// background ("bkImage.bmp") at (10, 10) in its own size, and a page's
// picture stretched over it.
class CWizardPicture
{
public:
    static QPixmap Background();
    // The rectangle the pictures take: (10, 10) and the background's size,
    // or a 160 x 240 area when there is no background.
    static QRect PictureRect(const QPixmap& background);
    static void Paint(QPainter& painter, const QRect& rect, const QPixmap& background, const QPixmap& picture);
    static QPixmap Load(const std::string& hostPath);
};
