#pragma once

class CPic;

// A screen or window pasted from the clipboard may come from a project of
// another panel. It is fitted to the open project's panel as a panel change
// fits the screens (CPic::Scale with the user's scaling mode, which also fits
// the units to the panel's colours and keeps them on the panel):
//   - a screen takes the panel's size: the factors are the panel's width and
//     height over the screen's;
//   - a window keeps its size where it fits the panel; a side longer than the
//     panel's is scaled down to it.
// A screen or window of the panel's own size is scaled by 1, which only fits
// colours and moves units that lay beyond the panel onto it.
class CPastedScreenFit
{
public:
    struct SResult
    {
        bool resized = false; // the size changed; the user is told
        int oldWidth = 0;
        int oldHeight = 0;
    };
    // `mode` is the scaling mode of a panel change (0 positions in proportion,
    // sizes kept as far as the panel allows; 1 both factors; 2 the smaller; 3
    // the larger). A panel of no size leaves the screen as it is.
    static SResult Fit(CPic& pic, bool screen, int panelWidth, int panelHeight, int mode);
    // Fit to the open project's panel with the scaling mode of the option
    // file; a change of size is told to the user (an information message
    // naming the screen or window, its size before and after).
    static SResult FitToOpenPanel(CPic& pic, bool screen);
};
