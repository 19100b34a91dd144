#include "platform/ToolProcess.h"

#include "platform/FileWriter.h"

#include <QFile>
#include <QProcess>
#include <QStringList>

namespace {

QString Q(const std::string& s)
{
    return QFile::decodeName(s.c_str());
}

} // namespace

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
    process.start();
    if (!process.waitForStarted(-1)) {
        if (error)
            *error = run.program + " could not be started: " + process.errorString().toStdString();
        return EResult::NotStarted;
    }
    auto keepOutput = [&] {
        if (run.outputFile.empty())
            return;
        const QByteArray output = process.readAllStandardOutput();
        std::string why;
        if (!CFileWriter::Save(run.outputFile, std::string_view(output.constData(), size_t(output.size())), &why)
            && error)
            *error = why;
    };
    if (!process.waitForFinished(run.timeoutMs < 0 ? -1 : run.timeoutMs)) {
        process.terminate();
        if (!process.waitForFinished(kEndGraceMs)) {
            process.kill();
            process.waitForFinished(-1);
        }
        keepOutput();
        if (error)
            *error = run.program + " did not finish within " +
                     (run.timeoutMs % 1000 == 0 ? std::to_string(run.timeoutMs / 1000) + " seconds"
                                                : std::to_string(run.timeoutMs) + " ms") +
                     " and was stopped.";
        return EResult::TimedOut;
    }
    keepOutput();
    if (process.exitStatus() == QProcess::CrashExit) {
        if (exitCode)
            *exitCode = -1;
    } else if (exitCode) {
        *exitCode = process.exitCode();
    }
    return EResult::Finished;
}
