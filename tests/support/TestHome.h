#pragma once

// Every test process gets a home folder of its own. Qt's test-mode data and
// settings folders lie below the home folder, and the program keeps its
// per-user files there (the C-code and macro work folders, Option.dat, the
// gallery, settings): test processes that run at the same time must never
// share them. The font cache and font configuration stay where they were, so
// no process builds a font cache of its own.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

class CTestHome
{
public:
    CTestHome()
    {
        const QByteArray home = qgetenv("HOME");
        if (!home.isEmpty()) {
            if (!qEnvironmentVariableIsSet("XDG_CACHE_HOME"))
                qputenv("XDG_CACHE_HOME", home + "/.cache");
            if (!qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
                qputenv("XDG_CONFIG_HOME", home + "/.config");
        }
        if (m_home.isValid()) {
            qputenv("HOME", m_home.path().toLocal8Bit());
            Folder() = m_home.path();
        }
    }
    ~CTestHome() { Folder().clear(); }

    // The process's own home folder; empty when it has none. A death test's
    // child, which ends without destructors, removes it itself.
    static QString Path() { return Folder(); }
    CTestHome(const CTestHome&) = delete;
    CTestHome& operator=(const CTestHome&) = delete;

private:
    static QString& Folder()
    {
        static QString folder;
        return folder;
    }

    QTemporaryDir m_home;
};
