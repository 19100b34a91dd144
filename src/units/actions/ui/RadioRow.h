#pragma once

#include <QString>

#include <initializer_list>
#include <utility>

class QButtonGroup;
class QHBoxLayout;
class QWidget;

// A row of radio buttons that form one index (the first button is index 0),
// each named by its control id, with `checked` chosen (none when -1 or out
// of range).
QHBoxLayout* RadioRow(QWidget* page, QButtonGroup*& group, std::initializer_list<std::pair<const char*, QString>> buttons,
                      int checked);
