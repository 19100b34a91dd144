#include "platform/ui/WidgetMessageService.h"

#include "platform/ui/FittedMessageBox.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>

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

int CWidgetMessageService::TitleRoom(const QString& title, const QFont& font)
{
    // Window managers often draw the title in bold; the frame's icon and
    // its buttons take room beside it.
    QFont bold = font;
    bold.setBold(true);
    constexpr int kFrameRoom = 140;
    return QFontMetrics(bold).horizontalAdvance(title) + kFrameRoom;
}

int CWidgetMessageService::Show(const QString& text, const QString& caption, unsigned type)
{
    CFittedMessageBox box(QApplication::activeWindow());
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
    // A short text would make a box narrower than its title, which the
    // frame then cuts: a row of the title's width keeps it whole (the box
    // sizes itself to its layout, so a minimum width alone is not kept).
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(TitleRoom(box.windowTitle(), box.font()), 0, QSizePolicy::Minimum,
                                      QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    const QMessageBox::StandardButton pressed = static_cast<QMessageBox::StandardButton>(box.exec());
    for (const SButton& b : buttons) {
        if (b.button == pressed)
            return b.answer;
    }
    // Closed without a button (Escape or the window's close box): Windows
    // answers Cancel where the box has one, and the only button otherwise.
    return buttons.size() == 1 ? buttons[0].answer : HeadlessAnswer(type);
}
