/*
 * Sets the labels' minimum heights from heightForWidth, on direct calls and on resize events
 * caught by an event filter installed on each label.
 */
#include "platform/ui/WrappedLabelFit.h"

#include <QEvent>
#include <QLabel>

#include <algorithm>

CWrappedLabelFit::CWrappedLabelFit(std::initializer_list<QLabel*> labels, QObject* parent)
    : QObject(parent), m_labels(labels)
{
    for (QLabel* label : m_labels)
        label->installEventFilter(this);
}

void CWrappedLabelFit::Fit()
{
    for (QLabel* label : m_labels) {
        if (!label->window()->isVisible())
            continue;
        const int width = std::max(label->width(), label->minimumWidth());
        const int height = label->heightForWidth(width);
        // Setting the height can resize labels and so re-enter Fit through the filter; skipping an
        // unchanged height ends that cycle.
        if (height > 0 && height != label->minimumHeight())
            label->setMinimumHeight(height);
    }
}

bool CWrappedLabelFit::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize
        && std::find(m_labels.begin(), m_labels.end(), watched) != m_labels.end())
        Fit();
    return QObject::eventFilter(watched, event);
}
