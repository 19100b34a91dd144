// The Windows CE panels' C-code library built the way a Windows CE download
// builds it, for tests/emu/cedll_test.py (which reads and runs the result):
//     emu_cedll_build [--panel] CECODE WORK N=FILE...
// compiles the code in each FILE as the C-code action f<N> with the program's
// tool chain (`CCodeToolChain`: the generated source and the compiler driver
// of the installation's Windows CE code folder CECODE) in the work folder
// WORK/CeCode, links the library with the download's own step
// (`LinkCeMacroLibrary`: its linker command file and the installation's
// linker) and prints the library's path. With --panel the library then goes
// to a simulated Windows CE panel over its serial link as the download sends
// it, and the path printed is that of the bytes the panel received
// (WORK/Received/StdCpp.dll). With --pc the code is built for the PC
// run-time instead: CECODE is then the PC code folder ("Code"), the objects
// are made in WORK/Code and linked as the PC run-time links them (its linker
// command file) into WORK/Code/Release/StdCpp.dll. A failed compile prints
// the error list, a failed link the linker's report; both end with 1.
#include "model/CodeToolChain.h"
#include "platform/FileWriter.h"
#include "transfer/CeDownload.h"
#include "transfer/PcRuntime.h"
#include "transfer/CeProtocol.h"
#include "transfer/LinkSwitch.h"
#include "transfer/TransferState.h"
#include "transfer/sim/PanelSimulator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Sends the linked library to a simulated panel as the Windows CE download
// sends it; the received bytes go to `out`.
bool SendThroughPanel(const std::string& library, const std::string& out)
{
    CPanelSimulator panel(CPanelSimulator::Kind::WindowsCe);
    // A version the installation's list does not give: the library is sent.
    panel.PanelContent().ceFileVersions["StdCpp.dll"] = 1;
    if (!panel.OpenPty()) {
        std::printf("no simulated panel: %s\n", panel.Error().c_str());
        return false;
    }
    panel.Start();
    SCeDownloadInput input;
    input.systemDir = std::filesystem::path(library).parent_path().string();
    Transfer().g_CePanel = 1;
    DownloadResult result = CeHandshake(panel.PtyPath(), "USB", Transfer().timing.readTimeoutMs);
    if (result == DownloadResults::Done)
        result = CeStart();
    if (result == DownloadResults::Done)
        result = SendCeFileIfChanged(input, "StdCpp.dll", false);
    if (result == DownloadResults::Done)
        result = CeEnd();
    CloseLink();
    panel.Stop();
    const CPanelSimulator::Received got = panel.Contents();
    const auto found = got.ceFiles.find("StdCpp.dll");
    if (result != DownloadResults::Done || found == got.ceFiles.end()) {
        std::printf("the panel did not receive the library (result %d)\n", int(result));
        return false;
    }
    QDir().mkpath(QFile::decodeName(std::filesystem::path(out).parent_path().string().c_str()));
    QFile file(QFile::decodeName(out.c_str()));
    return file.open(QIODevice::WriteOnly)
           && file.write(reinterpret_cast<const char*>(found->second.data()), qint64(found->second.size()))
                  == qint64(found->second.size());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    bool viaPanel = false;
    bool pc = false;
    while (argc > 1 && (std::string(argv[1]) == "--panel" || std::string(argv[1]) == "--pc")) {
        (std::string(argv[1]) == "--pc" ? pc : viaPanel) = true;
        --argc;
        ++argv;
    }
    if (argc < 4) {
        std::printf("usage: emu_cedll_build [--panel | --pc] CECODE WORK N=FILE...\n");
        return 2;
    }
    SCeDownloadInput input;
    input.codeToolDir = argv[1];
    input.codeDir = std::string(argv[2]) + (pc ? "/Code" : "/CeCode");
    CCodeToolChain chain(!pc);
    chain.SetCodeDirectory(input.codeToolDir);
    chain.SetWorkDirectory(input.codeDir);
    std::vector<int32_t> numbers;
    for (int i = 3; i < argc; ++i) {
        const std::string argument = argv[i];
        const size_t equals = argument.find('=');
        QFile file(QFile::decodeName(argument.substr(equals == std::string::npos ? 0 : equals + 1).c_str()));
        if (equals == std::string::npos || !file.open(QIODevice::ReadOnly)) {
            std::printf("cannot read the code of %s\n", argument.c_str());
            return 2;
        }
        const int number = std::stoi(argument.substr(0, equals));
        const QByteArray code = file.readAll();
        const CCodeToolChain::SCompile compiled = chain.Compile(number, code.toStdString());
        if (!compiled.ok) {
            std::printf("f%d does not compile: %s%s\n", number, compiled.failure.c_str(), compiled.errorList.c_str());
            return 1;
        }
        numbers.push_back(number);
    }
    if (pc) {
        // As the PC run-time links its library.
        std::string why;
        if (!CFileWriter::Save(input.codeDir + "/Link_Temp.txt", CPcRuntime::LinkCommandText(false, numbers), &why)
            || !chain.RunLinker(input.codeDir + "/Link_Temp.txt", &why)
            || !QFile::exists(QFile::decodeName((input.codeDir + "/Release/StdCpp.dll").c_str()))) {
            QFile report(QFile::decodeName((input.codeDir + "/Link_Result.txt").c_str()));
            report.open(QIODevice::ReadOnly);
            std::printf("the library was not linked: %s\n%s\n", why.c_str(), report.readAll().constData());
            return 1;
        }
        std::printf("%s\n", (input.codeDir + "/Release/StdCpp.dll").c_str());
        return 0;
    }
    if (!LinkCeMacroLibrary(input, numbers)) {
        QFile report(QFile::decodeName((input.codeDir + "/Link_Result.txt").c_str()));
        report.open(QIODevice::ReadOnly);
        std::printf("the library was not linked:\n%s\n", report.readAll().constData());
        return 1;
    }
    if (viaPanel) {
        const std::string received = std::string(argv[2]) + "/Received/StdCpp.dll";
        if (!SendThroughPanel(CeCodeLibraryPath(input.codeDir), received))
            return 1;
        std::printf("%s\n", received.c_str());
        return 0;
    }
    std::printf("%s\n", CeCodeLibraryPath(input.codeDir).c_str());
    return 0;
}
