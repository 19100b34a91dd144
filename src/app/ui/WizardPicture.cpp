/*
 * Loads the wizard pictures and draws them, with a null pixmap standing for a picture that is not
 * there.
 */
#include "app/ui/WizardPicture.h"

#include "model/WizardInstall.h"

#include <QFile>
#include <QPainter>

QPixmap CWizardPicture::Load(const std::string& hostPath)
{
    QPixmap pixmap;
    // An empty path or a failed load leaves the pixmap null, which PictureRect and Paint both
    // accept.
    if (!hostPath.empty())
        pixmap.load(QFile::decodeName(hostPath.c_str()));
    return pixmap;
}

QPixmap CWizardPicture::Background()
{
    return Load(CWizardInstall::Find("\\bkImage.bmp"));
}

QRect CWizardPicture::PictureRect(const QPixmap& background)
{
    if (background.isNull())
        return QRect(10, 10, 160, 240);
    return QRect(QPoint(10, 10), background.size());
}

void CWizardPicture::Paint(QPainter& painter, const QRect& rect, const QPixmap& background, const QPixmap& picture)
{
    if (!background.isNull())
        painter.drawPixmap(rect.topLeft(), background);
    // Drawn last, so it covers the background where it is opaque.
    if (!picture.isNull())
        painter.drawPixmap(rect, picture);
}
