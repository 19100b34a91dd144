// The last step of the Windows CE panels' linker driver (install/CeCode/link):
//     elf2dll [OPTION...] INPUT.elf OUTPUT.dll
// turns the ARM linker's shared object into the PE library a Windows CE
// panel loads (`CElfToPeDll`). The options carry the values of the Windows
// linker's command file:
//     --base=0x00100000          /base: the preferred load address
//     --entry=_DllMainCRTStartup /entry: the entry point
//     --machine=THUMB            /MACHINE: THUMB or ARM
//     --subsystem=windowsce,5.00 /subsystem: Windows CE and its version
//     --stack=0x10000,0x1000     /stack: reserve and commit
// The library's own name is OUTPUT's file name. A refusal is printed as one
// line, "elf2dll: <reason>", and ends with 1; OUTPUT is then not written.
#include "model/ElfToPeDll.h"
#include "platform/FileWriter.h"

#include <QFile>
#include <QFileInfo>

#include <cctype>
#include <cstdio>
#include <string>

namespace {

bool Number(const std::string& text, uint32_t* value, int base = 0)
{
    if (text.empty() || !std::isxdigit(static_cast<unsigned char>(text[0])))
        return false;
    size_t used = 0;
    try {
        const unsigned long long n = std::stoull(text, &used, base);
        if (used != text.size() || n > 0xFFFFFFFFull)
            return false;
        *value = static_cast<uint32_t>(n);
    } catch (...) {
        return false;
    }
    return true;
}

// "A,B" as two numbers (the second optional).
bool Pair(const std::string& text, uint32_t* first, uint32_t* second)
{
    const size_t comma = text.find(',');
    if (comma == std::string::npos)
        return Number(text, first);
    return Number(text.substr(0, comma), first) && Number(text.substr(comma + 1), second);
}

bool Option(const std::string& argument, CElfToPeDll::SOptions* options)
{
    const size_t equals = argument.find('=');
    if (equals == std::string::npos)
        return false;
    const std::string name = argument.substr(0, equals);
    std::string value = argument.substr(equals + 1);
    if (name == "--base")
        return Number(value, &options->imageBase);
    if (name == "--entry") {
        options->entry = value;
        return !value.empty();
    }
    if (name == "--stack")
        return Pair(value, &options->stackReserve, &options->stackCommit);
    for (char& c : value)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name == "--machine") {
        options->machine = value == "thumb" ? CPeDllWriter::kMachineThumb : CPeDllWriter::kMachineArm;
        return value == "thumb" || value == "arm";
    }
    if (name == "--subsystem") {
        // windowsce[,major[.minor]]
        const size_t comma = value.find(',');
        if (value.substr(0, comma) != "windowsce")
            return false;
        options->subsystem = CPeDllWriter::kSubsystemWindowsCeGui;
        if (comma == std::string::npos)
            return true;
        const std::string version = value.substr(comma + 1);
        const size_t dot = version.find('.');
        uint32_t major = 0;
        uint32_t minor = 0;
        if (!Number(version.substr(0, dot), &major, 10)
            || (dot != std::string::npos && !Number(version.substr(dot + 1), &minor, 10)) || major > 0xFFFF
            || minor > 0xFFFF)
            return false;
        options->subsystemMajor = static_cast<uint16_t>(major);
        options->subsystemMinor = static_cast<uint16_t>(minor);
        return true;
    }
    return false;
}

int Refuse(const std::string& why)
{
    std::printf("elf2dll: %s\n", why.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    CElfToPeDll::SOptions options;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.rfind("--", 0) == 0) {
            if (!Option(argument, &options))
                return Refuse("cannot use the option " + argument);
        } else {
            files.push_back(argument);
        }
    }
    if (files.size() != 2)
        return Refuse("usage: elf2dll [--base=A] [--entry=NAME] [--machine=THUMB|ARM] "
                      "[--subsystem=windowsce,5.00] [--stack=R,C] INPUT.elf OUTPUT.dll");
    QFile in(QFile::decodeName(files[0].c_str()));
    if (!in.open(QIODevice::ReadOnly))
        return Refuse("cannot read " + files[0]);
    const QByteArray bytes = in.readAll();
    options.dllName = QFileInfo(QFile::decodeName(files[1].c_str())).fileName().toStdString();
    std::string error;
    const std::vector<uint8_t> image =
        CElfToPeDll::Convert(std::vector<uint8_t>(bytes.begin(), bytes.end()), options, &error);
    if (image.empty())
        return Refuse(error);
    if (!CFileWriter::Save(files[1], image, &error))
        return Refuse(error);
    return 0;
}
