/*
 * Scales a pasted screen or window to a panel and tells the user when its size changed. Fit does
 * the arithmetic for a given panel and mode; FitToOpenPanel supplies the open project's panel and
 * the stored scaling mode, then builds the message from the sizes Fit recorded.
 */
#include "app/PastedScreenFit.h"

#include "app/SystemSettings.h"
#include "model/PanelSettings.h"
#include "model/Pic.h"
#include "platform/MessageService.h"

#include <QString>

#include <algorithm>

CPastedScreenFit::SResult CPastedScreenFit::Fit(CPic& pic, bool screen, int panelWidth, int panelHeight, int mode)
{
    SResult result;
    result.oldWidth = pic.m_width;
    result.oldHeight = pic.m_height;
    // The old size is already recorded and resized is still false, so the caller shows no message.
    if (panelWidth <= 0 || panelHeight <= 0)
        return result;
    // A size of 0 or less counts as 1, as a panel change takes the old panel's.
    const double width = std::max(1, pic.m_width), height = std::max(1, pic.m_height);
    // The divisors are doubles, so fractions survive: a 640 x 480 screen on an 800 x 480 panel
    // gives 1.25 and 1. For a window the factors are capped at 1, so a 400 x 300 one is not
    // enlarged.
    double sx = panelWidth / width, sy = panelHeight / height;
    if (!screen) {
        sx = std::min(1.0, sx);
        sy = std::min(1.0, sy);
    }
    pic.Scale(sx, sy, mode);
    // The rounding of the scale must not leave a side a pixel off the panel.
    if (screen) {
        pic.m_width = panelWidth;
        pic.m_height = panelHeight;
    } else {
        // Only caps the sides, so a window smaller than the panel keeps the size Scale gave it.
        pic.m_width = std::min(pic.m_width, panelWidth);
        pic.m_height = std::min(pic.m_height, panelHeight);
    }
    // Compared with the size as stored, not with the minimum of 1 used for the factors.
    result.resized = pic.m_width != result.oldWidth || pic.m_height != result.oldHeight;
    return result;
}

CPastedScreenFit::SResult CPastedScreenFit::FitToOpenPanel(CPic& pic, bool screen)
{
    const SPanelSettings& panel = PanelSettings();
    const SResult result = Fit(pic, screen, panel.g_PanelWidth, panel.g_PanelHeight, CSystemSettings::ReadScalingMode());
    if (result.resized) {
        const QString what = QString(screen ? "screen %1" : "window %1").arg(pic.m_number);
        const QString size = QString("%1 x %2").arg(result.oldWidth).arg(result.oldHeight);
        const QString fitted = QString("%1 x %2").arg(pic.m_width).arg(pic.m_height);
        const QString text =
            screen ? QString("The pasted %1 was made for a panel of %2; it is scaled to this panel's size, %3.")
                         .arg(what, size, fitted)
                   : QString("The pasted %1 (%2) is larger than this panel (%3 x %4); it is scaled to fit, to %5.")
                         .arg(what, size)
                         .arg(panel.g_PanelWidth)
                         .arg(panel.g_PanelHeight)
                         .arg(fitted);
        CMessageService::MessageBox(text, MB_OK | MB_ICONINFORMATION);
    }
    return result;
}
