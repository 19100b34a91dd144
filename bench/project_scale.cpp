// Speed at project scale, on a generated project of 500 screens x 100 units
// (bench/support/BenchProject.h; KORVINEL_BENCH_SCREENS and
// KORVINEL_BENCH_UNITS change the size): save, open, the comparison that
// Close makes, the autosave, open in a new process, the compile to the download image and
// the packing of that image for a serial link.
//
// Every case prints "ms" (per run) and "x_window", the ratio to an empty main
// window shown in the same run (the reference case EmptyMainWindow), and
// "cpu_ms", the CPU time of the whole process per run, the child processes
// it waited for included (the C-code check's compiler, the new processes),
// of which "child_cpu_ms" is theirs; the packer prints "MBps" and
// "x_memcpy". What the work cannot go below is beside it too: Save gives
// "x_plain_write" (the same bytes written, synced and renamed plainly), Open
// "x_read" (the file's bytes read warm; "x_read_settled" for opens that do
// not follow one another at once), Serialise (the project written to
// memory) its MB/s over memcpy's. The new-process cases compare with a new process that only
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
// pages kept from a run before and has not checked any C code yet, once
// what the program starts with as its window is built has ended (the faces
// found ahead). Each
// reports the child's own milliseconds for the work ("ms"), the child's wall
// time up to the end of it ("wall_ms"), and the ratio to the same work done
// warm ("x_warm"): the child does it three times more and takes the median
// ("warm_ms"), so that both come from one moment of the machine and, for a
// compile, from one processor; the ratio is the median of the children's. A
// download's compile runs on a worker thread, as the download dialog runs
// it. "x_warm_here" sets the first work beside the same work warm in this
// process ("warm_here_ms"). The open
// also gives the growth against a project of 500 screens opened the same
// way ("x_linear", 1 is linear); FirstCompileNewInstallation compiles as a
// user who has just installed the program (a new, empty data folder). Each
// gives "x_warm_p90" too, the ratio nine children in ten stay within.
// OpenResident gives what an open project adds to a new process's resident
// memory ("rss_MB", VmRSS of a process that opened it minus one that did
// not) and its ratio to the file ("x_file"), and the same at the open's peak
// (VmHWM: "peak_MB", "x_file_peak"); DownloadResident the same of a process
// that opened the project and downloaded it, after the download has ended,
// and at the download's own peak, beside a process that downloaded a project
// of one screen of the same units. With KORVINEL_BENCH_BUSY=1 every case runs
// on two processors beside a loaded machine (support/BusyMachine.h).
// StartProgramFurnished sets the program's start-up beside
// a small Qt window furnished like the program's first one
// ("x_furnished") as well as beside the empty one ("x_start").
#include "support/BenchProject.h"
#include "support/BenchFloors.h"
#include "support/BenchReference.h"
#include "support/BusyMachine.h"
#include "support/ChildRuns.h"
#include "support/ProjectDigests.h"
#include "support/ProjectScaleChild.h"

#include "app/ProjectFile.h"
#include "app/ProjectSaver.h"
#include "app/ScreenReadAhead.h"
#include "compile/DownloadImageBuilder.h"
#include "model/AppServices.h"
#include "model/Project.h"
#include "model/ProjectDisposer.h"
#include "model/ProjectSettings.h"
#include "compile/RleCompress.h"
#include "platform/Dc.h"
#include "platform/FileWriter.h"
#include "platform/HeapReserve.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <map>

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

using scalechild::CompileRequest;
using scalechild::DownloadCompile;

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

// A save, beside the plain write of its bytes ("x_plain_write"), which
// follows each save (not timed), so that both meet the disk as it is then;
// the ratio is of the medians.
void BM_Save(benchmark::State& state)
{
    SProjectFixture& p = Project();
    if (!p.ok)
        return state.SkipWithError(p.error.c_str());
    const std::vector<uint8_t> bytes = CProjectFile::ToBytes();
    std::vector<double> saves, plains;
    double total = 0, plainCpu = 0;
    const SCpu cpu;
    for (auto _ : state) {
        const auto start = benchref::Clock::now();
        std::string error;
        if (!CProjectFile::Save(p.path, &error))
            state.SkipWithError(error.c_str());
        saves.push_back(benchref::MsSince(start));
        total += saves.back();
        state.PauseTiming();
        // The replaced file's blocks are freed before the plain write meets the disk.
        CFileWriter::WaitForRelease();
        const SCpu before;
        plains.push_back(benchfloors::PlainWriteMs(p.dir.filePath("Plain.vxp").toStdString(), bytes, 1));
        plainCpu += SCpu().self - before.self;
        state.ResumeTiming();
    }
    ReportCpu(state, cpu);
    state.counters["cpu_ms"] -= plainCpu / double(std::max<size_t>(saves.size(), 1));
    benchref::ReportMs(state, total);
    state.counters["file_MB"] = double(QFileInfo(QString::fromStdString(p.path)).size()) / 1e6;
    std::sort(saves.begin(), saves.end());
    std::sort(plains.begin(), plains.end());
    const double plain = plains.empty() ? 0 : plains[plains.size() / 2];
    state.counters["plain_write_ms"] = plain;
    state.counters["x_plain_write"] = plain > 0 ? saves[saves.size() / 2] / plain : 0;
}

// An open, beside reading the file's bytes warm ("x_read").
void BM_Open(benchmark::State& state)
{
    SProjectFixture& p = Project();
    if (!p.ok)
        return state.SkipWithError(p.error.c_str());
    auto open = [&] {
        std::string error;
        if (!CProjectFile::Open(p.path, &error))
            state.SkipWithError(error.c_str());
    };
    TimeMs(state, open);
    // The opens above follow one another at once, so that each also waits
    // for the helpers freeing the project the one before it replaced. A
    // user's next open finds that done: the same opens, each after the
    // freeing has ended ("settled_ms", the mean of as many; "x_read_settled").
    double settled = 0;
    const int runs = int(state.iterations());
    for (int run = 0; run < runs; ++run) {
        CProjectDisposer::Wait();
        const auto start = benchref::Clock::now();
        open();
        settled += benchref::MsSince(start);
    }
    settled /= std::max(runs, 1);
    const double read = benchfloors::ReadBytesMs(p.path);
    state.counters["read_ms"] = read;
    state.counters["x_read"] = read > 0 ? state.counters["ms"] / read : 0;
    state.counters["settled_ms"] = settled;
    state.counters["x_read_settled"] = read > 0 ? settled / read : 0;
}

// The open project written to memory, as a save and Close's comparison
// begin, beside memcpy of as many bytes ("x_memcpy", MB/s over MB/s).
void BM_Serialise(benchmark::State& state)
{
    SProjectFixture& p = Project();
    if (!p.ok)
        return state.SkipWithError(p.error.c_str());
    size_t size = 0;
    double total = 0;
    for (auto _ : state) {
        const auto start = benchref::Clock::now();
        const std::vector<uint8_t> bytes = CProjectFile::ToBytes();
        total += benchref::MsSince(start);
        size = bytes.size();
    }
    benchref::ReportMBps(state, size, total);
    state.counters["ms"] = total / double(std::max<benchmark::IterationCount>(1, state.iterations()));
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

// The autosave of a project as its file holds it (compared, nothing
// written: "changed" 0) and of one changed in its last part each time (the
// file replaced: "changed" 1), beside a plain write of the same bytes. Each
// makes the project's bytes once ("images", per autosave).
void BM_Autosave(benchmark::State& state)
{
    SProjectFixture& p = Project();
    if (!p.ok)
        return state.SkipWithError(p.error.c_str());
    const bool change = state.range(0) != 0;
    std::string& stations = ProjectSettings().g_MultiPanelStations;
    const std::string kept = stations;
    const uint64_t images = CProjectFile::WriteCount();
    TimeMs(state, [&] {
        if (change)
            stations = stations == kept ? kept + "1" : kept;
        std::string error;
        if (!CProjectFile::SaveChanged(CurrentProject(), p.path, nullptr, &error))
            state.SkipWithError(error.c_str());
    });
    state.counters["images"] = double(CProjectFile::WriteCount() - images)
                               / double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["changed"] = change ? 1 : 0;
    // The file holds the project as the other cases expect it.
    stations = kept;
    std::string error;
    if (!CProjectFile::SaveChanged(CurrentProject(), p.path, nullptr, &error))
        state.SkipWithError(error.c_str());
    const std::vector<uint8_t> bytes = CProjectFile::ToBytes();
    const double plain = benchfloors::PlainWriteMs(p.dir.filePath("Plain.vxp").toStdString(), bytes, 1);
    state.counters["plain_write_ms"] = plain;
    state.counters["x_plain_write"] = plain > 0 ? state.counters["ms"] / plain : 0;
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
    state.counters["x_warm_p90"] = runs.Percentile90("x_warm");
    state.counters["warm_here_ms"] = warmMs;
    state.counters["x_warm_here"] = warmMs > 0 ? ms / warmMs : 0;
    state.counters["x_start"] = runs.Median("first_wall_ms") / SChildRuns::Median(window.ms);
    state.counters["window_ms"] = SChildRuns::Median(window.ms);
    return ms;
}

// With `newInstallation`, every new process has a home folder of its own,
// new and empty: its data folder (the C-code work folder among them) is
// that of a user who has just installed the program.
void FirstWorkCase(benchmark::State& state, const char* mode, double warmMs, bool newInstallation = false)
{
    SProjectFixture& p = Project();
    if (!p.ok)
        return state.SkipWithError(p.error.c_str());
    SChildRuns window;
    SFigureRuns runs;
    for (auto _ : state) {
        state.PauseTiming();
        window.Run({"--child-window"});
        QTemporaryDir home;
        const QStringList env = newInstallation ? QStringList{"HOME=" + home.path()} : QStringList{};
        state.ResumeTiming();
        if (!runs.Run({mode, QString::fromStdString(p.path)}, env))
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

// The same, as the first compile of a user who has just installed the
// program: no C code was ever checked in that user's data folder.
void BM_FirstCompileNewInstallation(benchmark::State& state)
{
    FirstWorkCase(state, "--child-first-compile", WarmCompileMs(), true);
}

// A download's compile as the first one of a new process: the snapshot taken
// and compiled on a worker thread, as the download dialog does, both timed.
void BM_FirstDownloadCompile(benchmark::State& state)
{
    FirstWorkCase(state, "--child-first-download", WarmDownloadMs());
}

// Resident memory a project takes beside its file: settled and at its peak.
void ReportResident(benchmark::State& state, double file, double settled, double peak)
{
    state.counters["file_MB"] = file / 1e6;
    state.counters["rss_MB"] = settled / 1e6;
    state.counters["x_file"] = file > 0 ? settled / file : 0;
    state.counters["peak_MB"] = peak / 1e6;
    state.counters["x_file_peak"] = file > 0 ? peak / file : 0;
}

// What an open project adds to a new process's resident memory, settled
// ("rss_MB", "x_file") and at its peak while the file was read ("peak_MB",
// "x_file_peak"), both beside a new process that opened nothing.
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
    const double base = none.Median("rss_kB") * 1024.0;
    ReportResident(state, file, open.Median("rss_kB") * 1024.0 - base, open.Median("hwm_kB") * 1024.0 - base);
    state.counters["base_rss_MB"] = base / 1e6;
}

// A project of one screen of the generated project's units, written once by
// a new process beside the generated project's file.
const std::string& OneScreenProject()
{
    static const std::string path = [] {
        const std::string one = Project().dir.filePath("OneScreen.vxp").toStdString();
        const bool ok = !ChildFigures({"--write-project", QString::fromStdString(one)}, {"KORVINEL_BENCH_SCREENS=1"}).empty();
        return ok ? one : std::string();
    }();
    return path;
}

// What the open project holds once its download has ended ("rss_MB",
// "x_file") and at the download's peak ("peak_MB", "x_file_peak"), beside a
// new process that downloaded the project of one screen: what every download
// leaves whatever the size (the code it ran, the fonts it loaded:
// "download_fixed_MB" over a process that opened nothing, "base_rss_MB") is
// the program's own. "open_rss_MB": the open before it, beside that process.
void BM_DownloadResident(benchmark::State& state)
{
    SProjectFixture& p = Project();
    if (!p.ok)
        return state.SkipWithError(p.error.c_str());
    const std::string& one = OneScreenProject();
    if (one.empty())
        return state.SkipWithError("the project of one screen could not be written");
    SFigureRuns none, small, runs;
    for (auto _ : state) {
        if (!none.Run({"--child-resident"})
            || !small.Run({"--child-download-resident", QString::fromStdString(one)})
            || !runs.Run({"--child-download-resident", QString::fromStdString(p.path)}))
            state.SkipWithError("the new process failed");
    }
    const double file = double(QFileInfo(QString::fromStdString(p.path)).size());
    const double bare = none.Median("rss_kB") * 1024.0, base = small.Median("rss_kB") * 1024.0;
    ReportResident(state, file, runs.Median("rss_kB") * 1024.0 - base, runs.Median("hwm_kB") * 1024.0 - base);
    state.counters["open_rss_MB"] = (runs.Median("open_rss_kB") * 1024.0 - bare) / 1e6;
    state.counters["base_rss_MB"] = bare / 1e6;
    state.counters["download_fixed_MB"] = (base - bare) / 1e6;
}

} // namespace

BENCHMARK(BM_EmptyMainWindow)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_Serialise)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_CloseCompare)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_Autosave)->ArgName("changed")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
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
BENCHMARK(BM_FirstCompileNewInstallation)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(11);
BENCHMARK(BM_FirstDownloadCompile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(11);
BENCHMARK(BM_OpenResident)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_DownloadResident)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

int main(int argc, char** argv)
{
    // The allocator's settings, as the program makes them: before any thread
    // starts.
    CHeapReserve::KeepLargeBlocks();
    const std::string mode = argc >= 2 ? argv[1] : "";
    if (mode == "--child-furnished") {
        PrepareOffscreenProcess();
        QApplication app(argc, argv);
        scalechild::ShowFurnishedWindow();
        return 0;
    }
    if (mode == "--child-first-open" || mode == "--child-first-compile" || mode == "--child-first-download"
        || mode == "--child-resident" || mode == "--child-download-resident") {
        // As the program's main() and start-up do.
        CScreenReadAheadCrew::StartWithProgram();
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QStandardPaths::setTestModeEnabled(true);
        QApplication app(argc, argv);
        InstallCoreServices();
        CProjectFile::FindFacesAhead();
        return scalechild::RunChild(mode, argc >= 3 ? argv[2] : nullptr);
    }
    if (mode == "--child-window" || mode == "--child-open" || mode == "--write-project" || mode == "--digests") {
        CScreenReadAheadCrew::StartWithProgram();
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QStandardPaths::setTestModeEnabled(true);
        QApplication app(argc, argv);
        InstallCoreServices();
        if (mode == "--child-window") {
            benchref::ShowEmptyMainWindow();
            return 0;
        }
        if (mode == "--digests")
            return PrintProjectDigests(argc >= 3 ? argv[2] : "", EnvInt("KORVINEL_BENCH_SCREENS", 500),
                                       EnvInt("KORVINEL_BENCH_UNITS", 100));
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
    const std::string busy = benchbusy::StartWhenAsked();
    if (!busy.empty())
        benchmark::AddCustomContext("processors", busy);
    return benchref::RunBenchmarks(argc, argv);
}
