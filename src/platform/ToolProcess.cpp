#include "platform/ToolProcess.h"

#include "platform/AppFolders.h"
#include "platform/FileWriter.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QThread>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {

QString Q(const std::string& s)
{
    return QFile::decodeName(s.c_str());
}

std::string Duration(int ms)
{
    return ms % 1000 == 0 ? std::to_string(ms / 1000) + " seconds" : std::to_string(ms) + " ms";
}

} // namespace

bool CToolProcess::GroupRuns(int64_t group)
{
    if (group <= 0 || (::kill(-pid_t(group), 0) != 0 && errno != EPERM))
        return false;
    // Some process still has the group's number: one that ended and waits
    // for its parent to collect it (a child of a stopped tool, which the
    // system's first process takes over) does not run any more.
    QDirIterator processes(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (processes.hasNext()) {
        const QString path = processes.next();
        bool number = false;
        path.mid(6).toLongLong(&number);
        if (!number)
            continue;
        QFile stat(path + "/stat");
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // "<pid> (<name>) <state> <parent> <group> ...", the name may hold blanks.
        const int close = line.lastIndexOf(')');
        const QList<QByteArray> fields = line.mid(close + 2).split(' ');
        if (close < 0 || fields.size() < 3)
            continue;
        if (fields[0] != "Z" && fields[0] != "X" && fields[2].toLongLong() == group)
            return true;
    }
    return false;
}

bool CToolProcess::EndGroup(QProcess& process, int64_t group, int graceMs)
{
    if (group <= 0)
        return true;
    // Asked first (the drivers end what they started), then stopped; the
    // program that leads the group is not reaped before the group was
    // signalled, so its number still names this group.
    if (process.state() != QProcess::NotRunning || GroupRuns(group)) {
        ::kill(-pid_t(group), SIGTERM);
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < graceMs) {
            if (process.state() != QProcess::NotRunning)
                process.waitForFinished(20);
            else
                QThread::msleep(10);
            if (process.state() == QProcess::NotRunning && !GroupRuns(group))
                return true;
        }
        ::kill(-pid_t(group), SIGKILL);
    }
    process.waitForFinished(-1);
    // A stopped process leaves the table when the system has torn it down.
    QElapsedTimer clock;
    clock.start();
    while (GroupRuns(group) && clock.elapsed() < kEndGraceMs) {
        ::kill(-pid_t(group), SIGKILL);
        QThread::msleep(10);
    }
    return !GroupRuns(group);
}

CToolProcess::EResult CToolProcess::Run(const SRun& run, std::string* error, int* exitCode)
{
    QStringList arguments;
    for (const std::string& a : run.arguments)
        arguments << Q(a);
    QProcess process;
    process.setProgram(Q(run.program));
    process.setArguments(arguments);
    if (!run.workFolder.empty())
        process.setWorkingDirectory(Q(run.workFolder));
    if (run.outputFile.empty()) {
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
    } else {
        // The output is gathered and written as one file when the program
        // has ended (whole or not at all, like every file written here).
        if (run.mergeErrors)
            process.setProcessChannelMode(QProcess::MergedChannels);
        else
            process.setStandardErrorFile(QProcess::nullDevice());
    }
    // The tool leads a process group of its own, which everything it starts
    // joins: stopping the group stops them all. It is asked to end when this
    // program ends (a tool that outlived it would write into a work folder
    // another copy may take), and while it or anything of its group runs, it
    // holds this copy's lock of the work folder.
    const pid_t parent = ::getpid();
    const int runLock = run.workFolder.empty() ? -1 : CAppFolders::ToolRunLock(run.workFolder);
    process.setChildProcessModifier([parent, runLock] {
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent)
            ::_exit(127);
        if (runLock >= 0)
            ::fcntl(runLock, F_SETFD, 0);
    });
    if (run.cancelled && run.cancelled()) {
        if (error)
            *error = run.program + " was not started: the work was cancelled.";
        return EResult::Cancelled;
    }
    process.start();
    if (!process.waitForStarted(-1)) {
        if (error)
            *error = run.program + " could not be started: " + process.errorString().toStdString();
        return EResult::NotStarted;
    }
    const int64_t group = process.processId();
    auto keepOutput = [&] {
        if (run.outputFile.empty())
            return;
        const QByteArray output = process.readAllStandardOutput();
        std::string why;
        if (!CFileWriter::Save(run.outputFile, std::string_view(output.constData(), size_t(output.size())), &why)
            && error)
            *error = why;
    };
    // Waits in short steps while a cancel can come.
    QElapsedTimer clock;
    clock.start();
    bool finished = false;
    bool cancelled = false;
    for (;;) {
        const qint64 left = run.timeoutMs < 0 ? 100 : std::min<qint64>(100, run.timeoutMs - clock.elapsed());
        if (left <= 0)
            break;
        if (process.waitForFinished(int(left))) {
            finished = true;
            break;
        }
        if (process.state() == QProcess::NotRunning) {
            finished = true;
            break;
        }
        if (run.cancelled && run.cancelled()) {
            cancelled = true;
            break;
        }
    }
    if (!finished) {
        const bool ended = EndGroup(process, group, kEndGraceMs);
        keepOutput();
        if (error) {
            const std::string what = cancelled ? run.program + " was cancelled"
                                               : run.program + " did not finish within " + Duration(run.timeoutMs);
            *error = ended ? what + " and was stopped."
                           : what + "; it was stopped, but a process it started (process group " +
                                 std::to_string(group) + ") could not be stopped.";
        }
        return cancelled ? EResult::Cancelled : EResult::TimedOut;
    }
    // What it left running goes with it.
    EndGroup(process, group, 0);
    keepOutput();
    if (process.exitStatus() == QProcess::CrashExit) {
        if (exitCode)
            *exitCode = -1;
    } else if (exitCode) {
        *exitCode = process.exitCode();
    }
    return EResult::Finished;
}
