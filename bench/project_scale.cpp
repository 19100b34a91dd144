// Speed at project scale, on a generated project of 500 screens x 100 units
// (bench/support/BenchProject.h; KORVINEL_BENCH_SCREENS and
// KORVINEL_BENCH_UNITS change the size): save, open, the comparison that
// Close makes, open in a new process, the compile to the download image and
// the packing of that image for a serial link.
//
// Every case prints "ms" (per run) and "x_window", the ratio to an empty main
// window shown in the same run (the reference case EmptyMainWindow), and
// "cpu_ms", the CPU time of the whole process per run, the child processes
// it waited for included (the C-code check's compiler, the new processes),
// of which "child_cpu_ms" is theirs; the packer prints "MBps" and
// "x_memcpy". The new-process cases compare with a new process that only
// shows an empty main window: "x_start" (wall time) and "x_start_cpu" (CPU
// time) of a new process that opens the project; StartProgram and
// StartProgramAndOpen give the same ratios for the program's own start-up
// (main window, splash, tree, toolbars) with no project, and with the project
// named on the command line until its first screen is drawn. OpenMemory gives
// the heap an open project takes ("heap_MB") and its ratio to the file
// ("x_file").
//
// The First* cases give the same work as the user meets it: as the first
// work of a new process of this program (one per run), which has no heap
// pages kept from a run before and has not checked any C code yet. Each
// reports the child's own milliseconds for the work ("ms"), the child's wall
// time up to the end of it ("wall_ms"), and the ratio to the same work done
// warm ("x_warm"): the child does it three times more and takes the median
// ("warm_ms"), so that both come from one moment of the machine and, for a
// compile, from one processor; the ratio is the median of the children's. A
// download's compile runs on a worker thread, as the download dialog runs
// it. "x_warm_here" sets the first work beside the same work warm in this
// process ("warm_here_ms"). The open
// also gives the growth against a project of 500 screens opened the same
// way ("x_linear", 1 is linear). OpenResident gives what an
// open project adds to a new process's resident memory ("rss_MB", VmRSS of
// a process that opened it minus one that did not) and its ratio to the
// file ("x_file"). StartProgramFurnished sets the program's start-up beside
// a small Qt window furnished like the program's first one
// ("x_furnished") as well as beside the empty one ("x_start").
#include "support/BenchProject.h"
#include "support/BenchReference.h"

#include "app/ProjectFile.h"
#include "app/ProjectSaver.h"
#include "app/ScreenReadAhead.h"
#include "compile/DownloadImageBuilder.h"
#include "model/AppServices.h"
#include "model/Project.h"
#include "compile/RleCompress.h"
#include "platform/Dc.h"

#include <QAction>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDockWidget>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QProcess>
#include <QSplashScreen>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTreeWidget>

#include <malloc.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <thread>

namespace {

int EnvInt(const char* name, int fallback)
{
    const char* v = std::getenv(name);
    return v && *v ? std::max(1, std::atoi(v)) : fallback;
}

struct SProjectFixture
{
    QTemporaryDir dir;
    std::string path;
    std::vector<uint8_t> image;
    bool ok = false;
    std::string error;

    SProjectFixture()
    {
        const int screens = EnvInt("KORVINEL_BENCH_SCREENS", 500);
        const int units = EnvInt("KORVINEL_BENCH_UNITS", 100);
        path = dir.filePath("Bench.vxp").toStdString();
        ok = benchproject::MakeProject(screens, units, &error) && CProjectFile::Save(path, &error);
        if (!ok)
            std::fprintf(stderr, "project_scale: %s\n", error.c_str());
    }
};

SProjectFixture& Project()
{
    static SProjectFixture fixture;
    return fixture;
}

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

double RusageMs(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// CPU time of this process and of the children it waited for, apart.
struct SCpu
{
    double self = RusageMs(RUSAGE_SELF);
    double children = RusageMs(RUSAGE_CHILDREN);
};

// The CPU time since `start` per run, as counters.
void ReportCpu(benchmark::State& state, const SCpu& start)
{
    const SCpu now;
    const double runs = double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["cpu_ms"] = (now.self - start.self + now.children - start.children) / runs;
    state.counters["child_cpu_ms"] = (now.children - start.children) / runs;
}

template <typename Work> void TimeMs(benchmark::State& state, Work work)
{
    double total = 0;
    const SCpu cpu;
    for (auto _ : state) {
        const auto start = benchref::Clock::now();
        work();
        total += benchref::MsSince(start);
    }
    ReportCpu(state, cpu);
    benchref::ReportMs(state, total);
}

void BM_EmptyMainWindow(benchmark::State& state) { TimeMs(state, benchref::ShowEmptyMainWindow); }

void BM_Save(benchmark::State& state)
{
    SProjectFixture& p = Project();
    if (!p.ok)
        return state.SkipWithError(p.error.c_str());
    TimeMs(state, [&] {
        std::string error;
        if (!CProjectFile::Save(p.path, &error))
            state.SkipWithError(error.c_str());
    });
    state.counters["file_MB"] = double(QFileInfo(QString::fromStdString(p.path)).size()) / 1e6;
}

void BM_Open(benchmark::State& state)
{
    SProjectFixture& p = Project();
    if (!p.ok)
        return state.SkipWithError(p.error.c_str());
    TimeMs(state, [&] {
        std::string error;
        if (!CProjectFile::Open(p.path, &error))
            state.SkipWithError(error.c_str());
    });
}

// What Close does before it asks: the project written to memory and compared
// with its file.
void BM_CloseCompare(benchmark::State& state)
{
    SProjectFixture& p = Project();
    if (!p.ok)
        return state.SkipWithError(p.error.c_str());
    TimeMs(state, [&] {
        const std::vector<uint8_t> bytes = CProjectFile::ToBytes();
        if (!CProjectSaver::FileHolds(p.path, bytes))
            state.SkipWithError("the project differs from its file");
    });
}

void BM_Compile(benchmark::State& state)
{
    SProjectFixture& p = Project();
    if (!p.ok)
        return state.SkipWithError(p.error.c_str());
    TimeMs(state, [&] {
        SDownloadImageResult result = CDownloadImageBuilder::BuildDownloadImage(CurrentProject(), CompileRequest());
        if (!result.ok)
            state.SkipWithError(result.error.c_str());
        p.image = std::move(result.image);
    });
    state.counters["image_MB"] = double(p.image.size()) / 1e6;
}

// The compile a download makes: of a snapshot of the open project, taken
// before each run (not timed), whose units the compile takes.
void BM_CompileSnapshot(benchmark::State& state)
{
    SProjectFixture& p = Project();
    if (!p.ok)
        return state.SkipWithError(p.error.c_str());
    double total = 0;
    double cpuMs = 0, childMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::string error;
        std::unique_ptr<CProject> snapshot = AppServices().SnapshotProject(CurrentProject(), &error);
        if (!snapshot) {
            state.SkipWithError(error.c_str());
            break;
        }
        state.ResumeTiming();
        const auto start = benchref::Clock::now();
        const SCpu cpu;
        const SDownloadImageResult result =
            CDownloadImageBuilder::BuildDownloadImageOfCopy(*snapshot, CompileRequest());
        const SCpu after;
        cpuMs += after.self - cpu.self + after.children - cpu.children;
        childMs += after.children - cpu.children;
        total += benchref::MsSince(start);
        state.PauseTiming();
        if (!result.ok)
            state.SkipWithError(result.error.c_str());
        snapshot.reset();
        state.ResumeTiming();
    }
    const double runs = double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["cpu_ms"] = cpuMs / runs;
    state.counters["child_cpu_ms"] = childMs / runs;
    benchref::ReportMs(state, total);
}

// The heap an open project takes: the project read from its file, measured
// against no project open.
void BM_OpenMemory(benchmark::State& state)
{
    SProjectFixture& p = Project();
    if (!p.ok)
        return state.SkipWithError(p.error.c_str());
    auto heap = [] {
        const struct mallinfo2 info = mallinfo2();
        return double(info.uordblks + info.hblkhd);
    };
    double bytes = 0;
    for (auto _ : state) {
        ResetOpenProject();
        malloc_trim(0);
        const double before = heap();
        std::string error;
        if (!CProjectFile::Open(p.path, &error))
            state.SkipWithError(error.c_str());
        bytes = heap() - before;
    }
    const double file = double(QFileInfo(QString::fromStdString(p.path)).size());
    state.counters["heap_MB"] = bytes / 1e6;
    state.counters["file_MB"] = file / 1e6;
    state.counters["x_file"] = file > 0 ? bytes / file : 0;
}

void BM_PackImage(benchmark::State& state)
{
    SProjectFixture& p = Project();
    if (p.image.empty()) {
        SDownloadImageResult result = CDownloadImageBuilder::BuildDownloadImage(CurrentProject(), CompileRequest());
        p.image = std::move(result.image);
    }
    const int width = int(state.range(0));
    double total = 0;
    size_t packed = 0;
    for (auto _ : state) {
        const auto start = benchref::Clock::now();
        const std::vector<uint8_t> out = RleCompress(p.image, width);
        total += benchref::MsSince(start);
        packed = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    benchref::ReportMBps(state, p.image.size(), total);
    state.counters["ms"] = total / double(state.iterations());
    state.counters["ratio"] = p.image.empty() ? 0 : double(packed) / double(p.image.size());
}

// The program's start-up as main() makes it, the project named on the command
// line, until the main window (and the project's first screen) is shown
// (bench/support/ProgramStart.cpp). A program of its own: this one's new
// processes, the reference among them, load no more than they did.
QString ProgramStart()
{
    return QCoreApplication::applicationDirPath() + "/bench_program_start";
}

// A new process of this program that does one thing and ends: "window"
// shows an empty main window, "open" opens the project file; or of
// ProgramStart() when the first argument is its path.
double ChildMs(QStringList args)
{
    QString program = QCoreApplication::applicationFilePath();
    if (!args.isEmpty() && args.front() == ProgramStart())
        program = args.takeFirst();
    QProcess child;
    const auto start = benchref::Clock::now();
    child.start(program, args);
    child.waitForFinished(-1);
    const double ms = benchref::MsSince(start);
    return child.exitCode() == 0 ? ms : -1;
}

// Wall and CPU milliseconds of new processes, run by run.
struct SChildRuns
{
    std::vector<double> ms;
    std::vector<double> cpuMs;

    // One more run; false when the process failed.
    bool Run(const QStringList& args)
    {
        const double before = RusageMs(RUSAGE_CHILDREN);
        const double wall = ChildMs(args);
        ms.push_back(wall);
        cpuMs.push_back(RusageMs(RUSAGE_CHILDREN) - before);
        return wall >= 0;
    }
    static double Median(std::vector<double> v)
    {
        if (v.empty())
            return 0;
        std::sort(v.begin(), v.end());
        return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    }
};

void BM_StartWithEmptyWindow(benchmark::State& state)
{
    double total = 0;
    const SCpu cpu;
    for (auto _ : state)
        total += ChildMs({"--child-window"});
    ReportCpu(state, cpu);
    state.counters["ms"] = total / double(state.iterations());
}

// A new process against one that shows an empty main window: wall time
// ("x_<name>") and CPU time ("x_<name>_cpu"), as the ratio of the medians.
// Each iteration runs the reference and then the case, so that both see
// the machine alike; a new process's time varies from run to run with how
// fast the system hands it fresh memory, and the median is not carried off
// by a slow run of either.
// With `furnished`, each iteration also runs the furnished reference
// (--child-furnished) before the case: "x_furnished" and "x_furnished_cpu".
void NewProcessCase(benchmark::State& state, const char* name, const QStringList& args, bool furnished = false)
{
    SChildRuns window, reference, runs;
    for (auto _ : state) {
        state.PauseTiming();
        window.Run({"--child-window"});
        if (furnished && !reference.Run({"--child-furnished"}))
            state.SkipWithError("the furnished reference failed");
        state.ResumeTiming();
        if (!runs.Run(args))
            state.SkipWithError("the new process failed");
    }
    const double ms = SChildRuns::Median(runs.ms), cpuMs = SChildRuns::Median(runs.cpuMs);
    state.counters["ms"] = ms;
    state.counters["cpu_ms"] = cpuMs;
    state.counters["window_ms"] = SChildRuns::Median(window.ms);
    state.counters[std::string("x_") + name] = ms / SChildRuns::Median(window.ms);
    state.counters[std::string("x_") + name + "_cpu"] = cpuMs / SChildRuns::Median(window.cpuMs);
    if (furnished) {
        state.counters["furnished_ms"] = SChildRuns::Median(reference.ms);
        state.counters["x_furnished"] = ms / SChildRuns::Median(reference.ms);
        state.counters["x_furnished_cpu"] = cpuMs / SChildRuns::Median(reference.cpuMs);
    }
}

void BM_StartAndOpen(benchmark::State& state)
{
    SProjectFixture& p = Project();
    if (!p.ok)
        return state.SkipWithError(p.error.c_str());
    NewProcessCase(state, "start", {"--child-open", QString::fromStdString(p.path)});
}

// The program started as the user starts it, until its main window is shown.
void BM_StartProgram(benchmark::State& state) { NewProcessCase(state, "start", {ProgramStart()}); }

// The program started with the project on its command line, until the
// project's first screen is drawn.
void BM_StartProgramAndOpen(benchmark::State& state)
{
    SProjectFixture& p = Project();
    if (!p.ok)
        return state.SkipWithError(p.error.c_str());
    NewProcessCase(state, "start", {ProgramStart(), QString::fromStdString(p.path)});
}

// The program's start-up beside a window furnished like its first one.
void BM_StartProgramFurnished(benchmark::State& state)
{
    NewProcessCase(state, "start", {ProgramStart()}, true);
}

// ---------------------------------------------------------------- first work of a new process

// Runs this program with `args` and reads the "key value" lines it prints.
// Empty when the process failed. "wall_ms" is its wall time as seen from here.
std::map<std::string, double> ChildFigures(const QStringList& args, const QStringList& env = {})
{
    QProcess child;
    if (!env.isEmpty()) {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        for (const QString& kv : env)
            e.insert(kv.section('=', 0, 0), kv.section('=', 1));
        child.setProcessEnvironment(e);
    }
    child.setProcessChannelMode(QProcess::SeparateChannels);
    const auto start = benchref::Clock::now();
    child.start(QCoreApplication::applicationFilePath(), args);
    child.waitForFinished(-1);
    const double wall = benchref::MsSince(start);
    std::map<std::string, double> figures;
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return figures;
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() == 2)
            figures[parts[0].toStdString()] = parts[1].toDouble();
    }
    figures["wall_ms"] = wall;
    return figures;
}

// Medians of the figures of runs of a child, key by key.
struct SFigureRuns
{
    std::map<std::string, std::vector<double>> values;

    bool Run(const QStringList& args, const QStringList& env = {})
    {
        std::map<std::string, double> figures = ChildFigures(args, env);
        // A child that did more after its first work says how long it took.
        if (figures.count("rest_ms") && figures.count("wall_ms"))
            figures["first_wall_ms"] = figures["wall_ms"] - figures["rest_ms"];
        for (const auto& [key, value] : figures)
            values[key].push_back(value);
        return !figures.empty();
    }
    double Median(const std::string& key) const
    {
        const auto it = values.find(key);
        return it == values.end() ? 0 : SChildRuns::Median(it->second);
    }
};

// The same work in this process, warm: once first (heap pages, the C-code
// check), then the median of three.
double WarmOpenMs()
{
    static const double ms = [] {
        SProjectFixture& p = Project();
        return benchref::MedianMs(3, [&] { CProjectFile::Open(p.path); });
    }();
    return ms;
}

double WarmCompileMs()
{
    static const double ms = [] {
        CProjectFile::Open(Project().path);
        auto compile = [] { CDownloadImageBuilder::BuildDownloadImage(CurrentProject(), CompileRequest()); };
        compile();
        return benchref::MedianMs(3, compile);
    }();
    return ms;
}

bool DownloadCompile();

double WarmDownloadMs()
{
    static const double ms = [] {
        CProjectFile::Open(Project().path);
        DownloadCompile();
        return benchref::MedianMs(3, DownloadCompile);
    }();
    return ms;
}

// A project of 500 screens (the same units per screen) in a file, written by
// a new process so that this one's project stays; for the open's growth.
struct SSmallProject
{
    QTemporaryDir dir;
    QString path = dir.filePath("Small.vxp");
    bool ok = false;
    SSmallProject()
    {
        QProcess child;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("KORVINEL_BENCH_SCREENS", "500");
        child.setProcessEnvironment(e);
        child.start(QCoreApplication::applicationFilePath(), {"--write-project", path});
        child.waitForFinished(-1);
        ok = child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
    }
};

// The figures of a new process's first work: its time beside the warm one
// and its start-up beside a new process that only shows its window. The
// median time of the work.
double ReportFirstWork(benchmark::State& state, const SFigureRuns& runs, const SChildRuns& window, double warmMs)
{
    const double ms = runs.Median("ms");
    state.counters["ms"] = ms;
    state.counters["wall_ms"] = runs.Median("first_wall_ms");
    state.counters["warm_ms"] = runs.Median("warm_ms");
    state.counters["x_warm"] = runs.Median("x_warm");
    state.counters["warm_here_ms"] = warmMs;
    state.counters["x_warm_here"] = warmMs > 0 ? ms / warmMs : 0;
    state.counters["x_start"] = runs.Median("first_wall_ms") / SChildRuns::Median(window.ms);
    state.counters["window_ms"] = SChildRuns::Median(window.ms);
    return ms;
}

void FirstWorkCase(benchmark::State& state, const char* mode, double warmMs)
{
    SProjectFixture& p = Project();
    if (!p.ok)
        return state.SkipWithError(p.error.c_str());
    SChildRuns window;
    SFigureRuns runs;
    for (auto _ : state) {
        state.PauseTiming();
        window.Run({"--child-window"});
        state.ResumeTiming();
        if (!runs.Run({mode, QString::fromStdString(p.path)}))
            state.SkipWithError("the new process failed");
    }
    ReportFirstWork(state, runs, window, warmMs);
}

// The project opened as the first work of a new process, beside the warm
// open and, for the growth, beside a 500-screen project opened the same way
// in the same iterations.
void BM_FirstOpen(benchmark::State& state)
{
    SProjectFixture& p = Project();
    if (!p.ok)
        return state.SkipWithError(p.error.c_str());
    static SSmallProject small;
    const int screens = EnvInt("KORVINEL_BENCH_SCREENS", 500);
    const double warm = WarmOpenMs();
    SChildRuns window;
    SFigureRuns runs, smallRuns;
    for (auto _ : state) {
        state.PauseTiming();
        window.Run({"--child-window"});
        if (small.ok && screens != 500)
            smallRuns.Run({"--child-first-open", small.path});
        state.ResumeTiming();
        if (!runs.Run({"--child-first-open", QString::fromStdString(p.path)}))
            state.SkipWithError("the new process failed");
    }
    const double ms = ReportFirstWork(state, runs, window, warm);
    if (screens != 500 && smallRuns.Median("ms") > 0) {
        state.counters["ms_500"] = smallRuns.Median("ms");
        state.counters["x_linear"] = (ms / smallRuns.Median("ms")) / (double(screens) / 500.0);
    }
}

// The compile as the first one of a new process (its C-code check included),
// the project opened before it (not timed).
void BM_FirstCompile(benchmark::State& state) { FirstWorkCase(state, "--child-first-compile", WarmCompileMs()); }

// A download's compile as the first one of a new process: the snapshot taken
// and compiled on a worker thread, as the download dialog does, both timed.
void BM_FirstDownloadCompile(benchmark::State& state)
{
    FirstWorkCase(state, "--child-first-download", WarmDownloadMs());
}

// What an open project adds to a new process's resident memory.
void BM_OpenResident(benchmark::State& state)
{
    SProjectFixture& p = Project();
    if (!p.ok)
        return state.SkipWithError(p.error.c_str());
    SFigureRuns none, open;
    for (auto _ : state) {
        if (!none.Run({"--child-resident"}) || !open.Run({"--child-resident", QString::fromStdString(p.path)}))
            state.SkipWithError("the new process failed");
    }
    const double file = double(QFileInfo(QString::fromStdString(p.path)).size());
    const double rss = (open.Median("rss_kB") - none.Median("rss_kB")) * 1024.0;
    state.counters["rss_MB"] = rss / 1e6;
    state.counters["base_rss_MB"] = none.Median("rss_kB") * 1024.0 / 1e6;
    state.counters["file_MB"] = file / 1e6;
    state.counters["x_file"] = file > 0 ? rss / file : 0;
}

// ---------------------------------------------------------------- the children's side

// VmRSS of this process in kB.
double ResidentKb()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).simplified().split(' ').value(0).toDouble();
    return 0;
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

// A download as the dialog makes it: the snapshot taken on the user-interface
// thread, its compile on a worker thread.
bool DownloadCompile()
{
    std::unique_ptr<CProject> snapshot = AppServices().SnapshotProject(CurrentProject());
    bool built = false;
    if (snapshot)
        OnWorkerThread([&] { built = CDownloadImageBuilder::BuildDownloadImageOfCopy(*snapshot, CompileRequest()).ok; });
    return built;
}

// A window like the program's first one: 3 menus of 24 items, 9 toolbars of
// 114 icon buttons in all, 2 combo boxes, a tree in a dock, 8 status panes,
// a splash shown first; shown and painted, then closed.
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

// The child modes of the First* and OpenResident cases; prints "key value"
// lines, ends with 0 when the work succeeded.
int FirstWorkChild(const std::string& mode, const char* path)
{
    if (mode == "--child-resident") {
        if (path && !CProjectFile::Open(path))
            return 1;
        std::printf("rss_kB %.0f\nmaxrss_kB %.0f\n", ResidentKb(), MaxResidentKb());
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

} // namespace

BENCHMARK(BM_EmptyMainWindow)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_CloseCompare)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_Compile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_CompileSnapshot)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_OpenMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_PackImage)->ArgName("width")->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StartWithEmptyWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_StartAndOpen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(9);
BENCHMARK(BM_StartProgram)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(9);
BENCHMARK(BM_StartProgramAndOpen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(9);
BENCHMARK(BM_StartProgramFurnished)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(15);
BENCHMARK(BM_FirstOpen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(11);
BENCHMARK(BM_FirstCompile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(11);
BENCHMARK(BM_FirstDownloadCompile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(11);
BENCHMARK(BM_OpenResident)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

int main(int argc, char** argv)
{
    const std::string mode = argc >= 2 ? argv[1] : "";
    if (mode == "--child-furnished") {
        PrepareOffscreenProcess();
        QApplication app(argc, argv);
        ShowFurnishedWindow();
        return 0;
    }
    if (mode == "--child-first-open" || mode == "--child-first-compile" || mode == "--child-first-download"
        || mode == "--child-resident") {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QStandardPaths::setTestModeEnabled(true);
        QApplication app(argc, argv);
        InstallCoreServices();
        return FirstWorkChild(mode, argc >= 3 ? argv[2] : nullptr);
    }
    if (mode == "--child-window" || mode == "--child-open" || mode == "--write-project" || mode == "--digests") {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QStandardPaths::setTestModeEnabled(true);
        QApplication app(argc, argv);
        InstallCoreServices();
        if (mode == "--child-window") {
            benchref::ShowEmptyMainWindow();
            return 0;
        }
        if (mode == "--digests") {
            // SHA-256 of what the program makes of the generated project:
            // its file, its download image, the image packed in both widths,
            // and a 2000-unit screen drawn; two builds that print the same
            // lines make the same bytes.
            std::string error;
            if (!benchproject::MakeProject(EnvInt("KORVINEL_BENCH_SCREENS", 500), EnvInt("KORVINEL_BENCH_UNITS", 100),
                                           &error)) {
                std::fprintf(stderr, "project_scale: %s\n", error.c_str());
                return 1;
            }
            auto print = [](const char* what, const void* data, size_t size) {
                const QByteArray hash = QCryptographicHash::hash(
                    QByteArrayView(static_cast<const char*>(data), qsizetype(size)), QCryptographicHash::Sha256);
                std::printf("%-10s %10zu %s\n", what, size, hash.toHex().constData());
            };
            const std::vector<uint8_t> file = CProjectFile::ToBytes();
            print("file", file.data(), file.size());
            const SDownloadImageResult result = CDownloadImageBuilder::BuildDownloadImage(CurrentProject(), CompileRequest());
            print("image", result.image.data(), result.image.size());
            const std::vector<uint8_t> p8 = RleCompress(result.image, 8), p16 = RleCompress(result.image, 16);
            print("packed8", p8.data(), p8.size());
            print("packed16", p16.data(), p16.size());
            for (bool texts : {false, true}) {
                // The X-Y trends' made-up preview curves come from the
                // pseudo-random generator, which every unit made before
                // (a compile makes many) has drawn from.
                std::srand(1);
                const QImage image = benchproject::PaintTwice(
                    texts ? *benchproject::MakeTextScreen(2000) : *benchproject::MakeScreen(2000));
                print(texts ? "draw-text" : "draw-mix", image.constBits(), size_t(image.sizeInBytes()));
            }
            // The same image from a snapshot whose units the compile takes.
            std::unique_ptr<CProject> snapshot = AppServices().SnapshotProject(CurrentProject(), &error);
            const SDownloadImageResult own = snapshot ? CDownloadImageBuilder::BuildDownloadImageOfCopy(
                                                            *snapshot, CompileRequest())
                                                      : SDownloadImageResult();
            print("image-own", own.image.data(), own.image.size());
            return 0;
        }
        if (mode == "--write-project") {
            // The generated project to a file, for profiling an open.
            std::string error;
            const bool ok = argc >= 3
                            && benchproject::MakeProject(EnvInt("KORVINEL_BENCH_SCREENS", 500),
                                                         EnvInt("KORVINEL_BENCH_UNITS", 100), &error)
                            && CProjectFile::Save(argv[2], &error);
            if (!ok)
                std::fprintf(stderr, "project_scale: %s\n", error.c_str());
            return ok ? 0 : 1;
        }
        return argc >= 3 && CProjectFile::Open(argv[2]) ? 0 : 1;
    }
    return benchref::RunBenchmarks(argc, argv);
}
