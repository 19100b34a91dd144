#pragma once

#include "platform/MessageService.h"

class QWidget;

// The message service of the running program: a modal QMessageBox with the
// buttons, icon and default button of the Windows type flags, over the
// active window.
class CWidgetMessageService final : public CMessageService
{
public:
    int Show(const QString& text, const QString& caption, unsigned type) override;
};
