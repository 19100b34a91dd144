/*
 * Runs the two compiler drivers one after the other in header-only mode, each on an option file
 * written just before. Option files and driver output lie in a temporary folder that is removed on
 * return. A failure in one folder does not keep the other from being tried; the result is true
 * only when both succeed.
 */
#include "CodeHeaders.h"

#include "model/CodeToolChain.h"
#include "platform/FileWriter.h"
#include "platform/ToolProcess.h"

#include <QTemporaryDir>

namespace CodeHeaders {

bool Precompile(const std::string& root, std::string& error)
{
    QTemporaryDir work;
    if (!work.isValid()) {
        error = "no temporary folder for the C-code headers";
        return false;
    }
    bool made = true;
    for (const bool ce : {false, true}) {
        const std::string folder = root + (ce ? "/CeCode" : "/Code");
        const std::string options = work.path().toStdString() + (ce ? "/CeOptions.txt" : "/Options.txt");
        // The option file a compile gets; its source is not read.
        std::string why;
        if (!CFileWriter::Save(options, CCodeToolChain::OptionText(ce, folder, work.path().toStdString() + "/f0.cpp"),
                               &why)) {
            // Reasons are appended, separated by a semicolon, so text already in error on entry
            // stays in front.
            error += (error.empty() ? "" : "; ") + why;
            made = false;
            continue;
        }
        CToolProcess::SRun run;
        run.program = folder + (ce ? "/clarm" : "/cl");
        run.arguments = {"--header-only", "@" + options};
        run.workFolder = work.path().toStdString();
        run.outputFile = work.path().toStdString() + "/said.txt";
        run.timeoutMs = 600000;
        // Starts as a failure, so a run that reports no exit code is not taken for success.
        int code = -1;
        if (CToolProcess::Run(run, &why, &code) != CToolProcess::EResult::Finished || code != 0) {
            error += (error.empty() ? "" : "; ") + run.program + " did not precompile the header" +
                     (why.empty() ? "" : ": " + why);
            made = false;
        }
    }
    return made;
}

} // namespace CodeHeaders
