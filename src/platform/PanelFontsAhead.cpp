#include "platform/PanelFontsAhead.h"

#include "platform/PanelTextFont.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>

#include <mutex>
#include <thread>

namespace {

// Joined at the latest as the process ends, should it end with the
// application object still there.
struct SHelper
{
    std::thread thread;
    ~SHelper()
    {
        if (thread.joinable())
            thread.join();
    }
};

std::mutex g_mutex;
SHelper g_helper;
bool g_started = false;

void Join()
{
    std::thread helper;
    {
        std::lock_guard lock(g_mutex);
        helper = std::move(g_helper.thread);
    }
    if (helper.joinable())
        helper.join();
}

void Resolve(const QStringList& faces)
{
    // The database's list of faces, then each name matched as a panel text's
    // font asks for it.
    QFontDatabase::families();
    for (const QString& face : faces)
        (void)QFontInfo(CPanelTextFont::Make(face, 16, 400, false, false, false)).family();
}

} // namespace

void CPanelFontsAhead::Start(const QStringList& faces)
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    std::lock_guard lock(g_mutex);
    if (g_started)
        return;
    g_started = true;
    // Before the application object tears down its fonts (its first step).
    qAddPostRoutine(Join);
    g_helper.thread = std::thread([faces] { Resolve(faces); });
}

void CPanelFontsAhead::Wait() { Join(); }

bool CPanelFontsAhead::Started()
{
    std::lock_guard lock(g_mutex);
    return g_started;
}
