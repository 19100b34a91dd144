#pragma once

// A control of a dialog or a page found by its object name (the control id
// or the name its page gives it).

#include <gtest/gtest.h>

#include <QObject>
#include <QString>

// The child of class T named `name` below `root`; null, with a test failure,
// when there is none.
template <typename T> T* Child(const QObject& root, const QString& name)
{
    T* child = root.findChild<T*>(name);
    EXPECT_NE(child, nullptr) << name.toStdString();
    return child;
}
