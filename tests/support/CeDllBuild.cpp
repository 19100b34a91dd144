// The Windows CE panels' C-code library built the way a Windows CE download
// builds it, for tests/emu/cedll_test.py (which reads and runs the result):
//     emu_cedll_build CECODE WORK N=FILE...
// compiles the code in each FILE as the C-code action f<N> with the program's
// tool chain (`CCodeToolChain`: the generated source and the compiler driver
// of the installation's Windows CE code folder CECODE) in the work folder
// WORK/CeCode, links the library with the download's own step
// (`LinkCeMacroLibrary`: its linker command file and the installation's
// linker) and prints the library's path. A failed compile prints the error
// list, a failed link the linker's report; both end with 1.
#include "model/CodeToolChain.h"
#include "transfer/CeDownload.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc < 4) {
        std::printf("usage: emu_cedll_build CECODE WORK N=FILE...\n");
        return 2;
    }
    SCeDownloadInput input;
    input.codeToolDir = argv[1];
    input.codeDir = std::string(argv[2]) + "/CeCode";
    CCodeToolChain chain(true);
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
    if (!LinkCeMacroLibrary(input, numbers)) {
        QFile report(QFile::decodeName((input.codeDir + "/Link_Result.txt").c_str()));
        report.open(QIODevice::ReadOnly);
        std::printf("the library was not linked:\n%s\n", report.readAll().constData());
        return 1;
    }
    std::printf("%s\n", CeCodeLibraryPath(input.codeDir).c_str());
    return 0;
}
