#pragma once

#include <QObject>

#include <initializer_list>
#include <vector>

class QLabel;

// Keeps word-wrapped labels as high as their text: after a text change
// (Fit()) and whenever a label's width changes, each label asks for the
// height its text takes at its width, and the dialog's layout grows with
// it. Before the dialog shows, its first size is made for the texts.
class CWrappedLabelFit final : public QObject
{
public:
    CWrappedLabelFit(std::initializer_list<QLabel*> labels, QObject* parent);

    void Fit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<QLabel*> m_labels;
};
