#pragma once
// New processes of the project-scale benchmark and what they report: their
// wall and CPU time run by run, and the "key value" figures a child prints,
// as medians and ninetieth percentiles.
#include "BenchReference.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>

#include <sys/resource.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

// CPU milliseconds of this process (RUSAGE_SELF) or of the children it waited
// for (RUSAGE_CHILDREN).
inline double RusageMs(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}


// The program's start-up as main() makes it, the project named on the command
// line, until the main window (and the project's first screen) is shown
// (bench/support/ProgramStart.cpp). A program of its own: this one's new
// processes, the reference among them, load no more than they did.
inline QString ProgramStart()
{
    return QCoreApplication::applicationDirPath() + "/bench_program_start";
}

// A new process of this program that does one thing and ends: "window"
// shows an empty main window, "open" opens the project file; or of
// ProgramStart() when the first argument is its path.
inline double ChildMs(QStringList args)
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

// Runs this program with `args` and reads the "key value" lines it prints.
// Empty when the process failed. "wall_ms" is its wall time as seen from here.
inline std::map<std::string, double> ChildFigures(const QStringList& args, const QStringList& env = {})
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
    // The value that nine runs in ten stay at or below.
    double Percentile90(const std::string& key) const
    {
        const auto it = values.find(key);
        if (it == values.end() || it->second.empty())
            return 0;
        std::vector<double> v = it->second;
        std::sort(v.begin(), v.end());
        const size_t rank = (v.size() * 9 + 9) / 10; // ceil(0.9 n), 1-based
        return v[std::min(v.size(), std::max<size_t>(rank, 1)) - 1];
    }
};
