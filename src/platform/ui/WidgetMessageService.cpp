#include "platform/ui/WidgetMessageService.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <vector>

namespace {

struct SButton
{
    QMessageBox::StandardButton button;
    int answer;
};

std::vector<SButton> ButtonsOf(unsigned type)
{
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_ABORTRETRYIGNORE:
        return {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
    case MB_YESNOCANCEL:
        return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_YESNO:
        return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
    case MB_RETRYCANCEL:
        return {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
    default:
        return {{QMessageBox::Ok, IDOK}};
    }
}

QMessageBox::Icon IconOf(unsigned type)
{
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONEXCLAMATION:
        return QMessageBox::Warning;
    case MB_ICONASTERISK:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

} // namespace

int CWidgetMessageService::Show(const QString& text, const QString& caption, unsigned type)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(caption.isEmpty() ? QApplication::applicationDisplayName() : caption);
    box.setText(text);
    box.setIcon(IconOf(type));
    const std::vector<SButton> buttons = ButtonsOf(type);
    QMessageBox::StandardButtons all;
    for (const SButton& b : buttons)
        all |= b.button;
    box.setStandardButtons(all);
    const size_t def = (type & MB_DEFMASK) >> 8;
    box.setDefaultButton(buttons[def < buttons.size() ? def : 0].button);
    const QMessageBox::StandardButton pressed = static_cast<QMessageBox::StandardButton>(box.exec());
    for (const SButton& b : buttons) {
        if (b.button == pressed)
            return b.answer;
    }
    // Closed without a button (Escape or the window's close box): Windows
    // answers Cancel where the box has one, and the only button otherwise.
    return buttons.size() == 1 ? buttons[0].answer : HeadlessAnswer(type);
}
