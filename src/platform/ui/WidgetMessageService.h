#pragma once

#include "platform/MessageService.h"

class QFont;
class QString;
class QWidget;

// The message service of the running program: a modal QMessageBox with the
// buttons, icon and default button of the Windows type flags, over the
// active window, at least as wide as its title needs and no higher than its
// screen (a longer text scrolls).
class CWidgetMessageService final : public CMessageService
{
public:
    int Show(const QString& text, const QString& caption, unsigned type) override;

    // The width a box needs for `title` in its frame, the box's font given.
    static int TitleRoom(const QString& title, const QFont& font);
};
