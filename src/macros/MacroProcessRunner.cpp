#include "macros/MacroProcessRunner.h"

#include <QProcess>
#include <QStringList>

bool CMacroProcessRunner::Run(const std::string& program, const std::vector<std::string>& arguments,
                              const std::string& workFolder, std::string& error)
{
    QStringList args;
    for (const std::string& a : arguments)
        args << QString::fromStdString(a);
    QProcess process;
    process.setProgram(QString::fromStdString(program));
    process.setArguments(args);
    process.setWorkingDirectory(QString::fromStdString(workFolder));
    // The tool chain writes its messages into its error file; what it says
    // on its standard channels is not needed.
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted(-1)) {
        error = process.errorString().toStdString();
        return false;
    }
    process.waitForFinished(-1);
    return true;
}
