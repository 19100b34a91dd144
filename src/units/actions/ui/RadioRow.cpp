/*
 * Builds a row of radio buttons whose group ids are their positions, so the id the group reports
 * as checked is the index itself.
 */
#include "units/actions/ui/RadioRow.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QRadioButton>

QHBoxLayout* RadioRow(QWidget* page, QButtonGroup*& group, std::initializer_list<std::pair<const char*, QString>> buttons,
                      int checked)
{
    group = new QButtonGroup(page);
    // The row has no parent yet; the caller must put it into a layout, which then owns it.
    auto* row = new QHBoxLayout;
    int index = 0;
    for (const auto& [id, text] : buttons) {
        auto* radio = new QRadioButton(text, page);
        radio->setObjectName(id);
        group->addButton(radio, index++);
        row->addWidget(radio);
    }
    if (QAbstractButton* chosen = group->button(checked))
        chosen->setChecked(true);
    return row;
}
