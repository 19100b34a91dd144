// The side of bench_project_scale that runs in the new processes it starts:
// a project's first open, compile or download in a fresh process, and the
// resident memory a project takes.
#include "ProjectScaleChild.h"

#include "BenchReference.h"

#include "app/ProjectFile.h"
#include "app/ScreenReadAhead.h"
#include "model/AppServices.h"
#include "model/Project.h"
#include "platform/HeapReserve.h"
#include "platform/PanelFontsAhead.h"

#include <QComboBox>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QSplashScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeWidget>

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>

#include <cstdio>
#include <functional>
#include <thread>

namespace scalechild {

SDownloadImageRequest CompileRequest()
{
    SDownloadImageRequest request;
    request.base = 0;
    request.maxSize = -1;
    request.blockSize = 4096;
    // As a panel download compiles: its C-code objects are linked by nobody.
    request.codeObjects = false;
    return request;
}

namespace {

// A figure of /proc/self/status in kB: "VmRSS:" (resident now), "VmHWM:"
// (the peak).
double StatusKb(const char* key)
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray name(key);
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(name))
            return line.mid(name.size()).simplified().split(' ').value(0).toDouble();
    return 0;
}

// Starts the peak (VmHWM) anew from the resident memory of now.
void ForgetPeak()
{
    QFile clear("/proc/self/clear_refs");
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

double MaxResidentKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss);
}

// Keeps the calling thread on one processor.
void KeepToProcessor(int cpu)
{
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    pthread_setaffinity_np(pthread_self(), sizeof one, &one);
}

// Keeps the calling thread on the processor it runs on now, while the threads
// it starts from then on may run on every processor the process had. On a
// virtual machine the processors need not be alike: on this one, one of them
// ran a compile 1.5 x slower than the others, and the scheduler had moved a
// child's main thread onto it after its first work in most children, so that
// the first run and the warm ones measured two processors, not the work.
// Everything the program runs beside its main thread (the C-code check and
// its compiler, a snapshot's reading helpers) still spreads as it would.
void StayOnThisProcessor()
{
    cpu_set_t all;
    const int cpu = sched_getcpu();
    if (cpu < 0 || sched_getaffinity(0, sizeof all, &all) != 0)
        return;
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0)
        return;
    const bool spread =
        pthread_attr_setaffinity_np(&attr, sizeof all, &all) == 0 && pthread_setattr_default_np(&attr) == 0;
    pthread_attr_destroy(&attr);
    if (spread)
        KeepToProcessor(cpu);
}

// Runs `work` on a new thread, as the download dialog compiles on a worker of
// its own, and waits for it; the worker keeps to the caller's processor.
void OnWorkerThread(const std::function<void()>& work)
{
    const int cpu = sched_getcpu();
    std::thread([&] {
        if (cpu >= 0)
            KeepToProcessor(cpu);
        work();
    }).join();
}

} // namespace

bool DownloadCompile()
{
    std::unique_ptr<CProject> snapshot = AppServices().SnapshotProject(CurrentProject());
    bool built = false;
    if (snapshot)
        OnWorkerThread([&] {
            built = CDownloadImageBuilder::BuildDownloadImageOfCopy(*snapshot, CompileRequest()).ok;
            // As the download's worker ends.
            CHeapReserve::GiveBackThisThread();
        });
    // As the download dialog goes.
    CHeapReserve::FreeGivingBack([&snapshot] { snapshot.reset(); });
    return built;
}

void ShowFurnishedWindow()
{
    QPixmap splashPicture(480, 300);
    splashPicture.fill(QColor(40, 70, 120));
    QSplashScreen splash(splashPicture);
    splash.show();
    splash.showMessage("Loading...", Qt::AlignBottom | Qt::AlignLeft, Qt::white);
    QCoreApplication::processEvents();

    QMainWindow window;
    window.resize(1024, 768);
    auto icon = [](int i) {
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor::fromHsv((i * 37) % 360, 200, 220));
        painter.setPen(Qt::black);
        if (i % 3 == 0)
            painter.drawEllipse(2, 2, 12, 12);
        else if (i % 3 == 1)
            painter.drawRect(2, 2, 11, 11);
        else
            painter.drawPolygon(QPolygon({QPoint(8, 1), QPoint(15, 14), QPoint(1, 14)}));
        return QIcon(pixmap);
    };
    const char* menus[] = {"&File", "&Edit", "&View"};
    for (int m = 0, item = 0; m < 3; ++m) {
        QMenu* menu = window.menuBar()->addMenu(menus[m]);
        for (int i = 0; i < 8; ++i, ++item)
            menu->addAction(icon(item), QString("Item %1").arg(item));
    }
    const int buttons[] = {16, 14, 13, 13, 12, 12, 12, 11, 11}; // 114
    for (int t = 0, b = 0; t < 9; ++t) {
        QToolBar* bar = window.addToolBar(QString("Bar %1").arg(t));
        for (int i = 0; i < buttons[t]; ++i, ++b)
            bar->addAction(icon(b), QString("Button %1").arg(b));
        if (t < 2) {
            auto* combo = new QComboBox(bar);
            for (int i = 0; i < 8; ++i)
                combo->addItem(QString("Choice %1").arg(i));
            bar->addWidget(combo);
        }
    }
    auto* dock = new QDockWidget("Project", &window);
    auto* tree = new QTreeWidget(dock);
    tree->setHeaderHidden(true);
    for (int i = 0; i < 4; ++i) {
        auto* folder = new QTreeWidgetItem(tree, {QString("Folder %1").arg(i)});
        for (int j = 0; j < 6; ++j)
            new QTreeWidgetItem(folder, {QString("Screen %1").arg(i * 6 + j)});
    }
    tree->expandAll();
    dock->setWidget(tree);
    window.addDockWidget(Qt::LeftDockWidgetArea, dock);
    for (int i = 0; i < 8; ++i)
        window.statusBar()->addPermanentWidget(new QLabel(QString("Pane %1").arg(i)));
    window.show();
    splash.finish(&window);
    QCoreApplication::processEvents();
    window.repaint();
    QCoreApplication::processEvents();
    window.close();
    QCoreApplication::processEvents();
}

int RunChild(const std::string& mode, const char* path)
{
    // A user's first open, compile or download comes once the program's
    // window is up, and what the program started with it has ended by then:
    // the faces found ahead (main() below starts that as the program does).
    CPanelFontsAhead::Wait();
    if (mode == "--child-resident") {
        if (path && !CProjectFile::Open(path))
            return 1;
        std::printf("rss_kB %.0f\nhwm_kB %.0f\nmaxrss_kB %.0f\n", StatusKb("VmRSS:"), StatusKb("VmHWM:"),
                    MaxResidentKb());
        return 0;
    }
    if (mode == "--child-download-resident") {
        // The project opened, then a download's snapshot and compile as the
        // dialog makes them, and what the dialog gives back when it closes.
        // The peak is that of the download alone: the open's is forgotten
        // before it starts.
        if (!path || !CProjectFile::Open(path))
            return 1;
        const double openKb = StatusKb("VmRSS:");
        ForgetPeak();
        if (!DownloadCompile())
            return 1;
        std::printf("open_rss_kB %.0f\nrss_kB %.0f\nhwm_kB %.0f\n", openKb, StatusKb("VmRSS:"), StatusKb("VmHWM:"));
        return 0;
    }
    if (!path)
        return 1;
    // The work timed once as the first, then warm: the median of three
    // more in this process ("warm_ms"), so that the ratio of the two comes
    // from one moment of the machine and, for a compile, which the main
    // thread (or the worker beside it) does alone, from one processor. An
    // open spreads over helper threads that read ahead of the main thread:
    // there a main thread kept to one processor would share it with a
    // helper for the whole open.
    bool ok = true;
    std::function<void()> work;
    if (mode == "--child-first-open") {
        work = [&] { ok = CProjectFile::Open(path) && ok; };
    } else {
        if (!CProjectFile::Open(path))
            return 1;
        // A download's snapshot reads its screens with as many helper
        // threads as the processors of the reading thread allow. The program
        // keeps no thread to a processor, so its snapshot has them all; kept
        // to one below, the main thread would read alone.
        const auto fileBytes = size_t(QFileInfo(QString::fromLocal8Bit(path)).size());
        CScreenReadAhead::SetHelpers(CScreenReadAhead::HelpersFor(fileBytes));
        StayOnThisProcessor();
        if (mode == "--child-first-compile") {
            work = [&] { ok = CDownloadImageBuilder::BuildDownloadImage(CurrentProject(), CompileRequest()).ok && ok; };
        } else {
            work = [&] { ok = DownloadCompile() && ok; };
        }
    }
    const auto start = benchref::Clock::now();
    work();
    const double ms = benchref::MsSince(start);
    if (!ok)
        return 1;
    const auto rest = benchref::Clock::now();
    const double warmMs = benchref::MedianMs(3, work);
    std::printf("ms %.3f\nwarm_ms %.3f\nx_warm %.4f\nrest_ms %.3f\n", ms, warmMs, warmMs > 0 ? ms / warmMs : 0,
                benchref::MsSince(rest));
    return ok ? 0 : 1;
}

} // namespace scalechild
