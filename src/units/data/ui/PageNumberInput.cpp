#include "units/data/ui/PageNumberInput.h"

#include "inhouse/ui/PageFieldCheck.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QObject>

namespace PageNumberInput {

QLineEdit* Edit(QWidget* page, const char* name, int value)
{
    auto* edit = new QLineEdit(QString::number(value), page);
    edit->setObjectName(name);
    return edit;
}

QCheckBox* Check(QWidget* page, const char* name, const QString& text, bool on)
{
    auto* box = new QCheckBox(text, page);
    box->setObjectName(name);
    box->setChecked(on);
    return box;
}

bool ReadEdit(QLineEdit* edit, int& value, int low, int high)
{
    const QString text = edit->text().trimmed();
    if (text == QString::number(value))
        return true;
    bool ok = false;
    const int v = text.toInt(&ok, 10);
    if (!ok || v < low || v > high)
        return PageFieldCheck::Refuse(edit, low, high);
    value = v;
    return true;
}

} // namespace PageNumberInput
