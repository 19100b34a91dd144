#pragma once

#include <QWidget>

// A plain light grey panel that dialogs place where something is shown
// later; it draws nothing of its own.
class CShowCtrl final : public QWidget
{
public:
    explicit CShowCtrl(QWidget* parent = nullptr);
};
