// A stand-in for the PC run-time (Selvane), for tests and for trying the
// simulation commands: the real run-time is a separate program outside this
// system. Started in its folder without arguments, as the editor starts the
// run-time, it checks what the editor left there and writes what it found to
// "Selvane.log" in that folder:
//   "RunData.dvm <bytes> PC" when the run data carries the PC magic
//   (otherwise a line starting with "RunData.dvm bad:"),
//   "StdCpp.dll <symbol> ..." with the C-code functions (f<N>) the library
//   exports, when there is a library (a line starting with "StdCpp.dll bad:"
//   when it does not load),
//   "running",
// and then runs until it is asked to end (SIGTERM or SIGINT), which it notes
// as "asked to exit" before it ends with 0. `Selvane --check` ends after the
// checks, with 1 when one failed.
#include "compile/RunDataFile.h"

#include <dlfcn.h>
#include <elf.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

volatile sig_atomic_t g_asked = 0;

void OnAsked(int)
{
    g_asked = 1;
}

std::vector<char> ReadAll(const char* path, bool& found)
{
    std::ifstream in(path, std::ios::binary);
    found = static_cast<bool>(in);
    return found ? std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())
                 : std::vector<char>();
}

// The names f<N> among the dynamic symbols of a 64-bit ELF shared library.
std::vector<std::string> CodeFunctions(const std::vector<char>& file, std::string& error)
{
    std::vector<std::string> names;
    if (file.size() < sizeof(Elf64_Ehdr) || std::memcmp(file.data(), ELFMAG, SELFMAG) != 0
        || file[EI_CLASS] != ELFCLASS64) {
        error = "not a 64-bit ELF library";
        return names;
    }
    Elf64_Ehdr header;
    std::memcpy(&header, file.data(), sizeof header);
    if (header.e_type != ET_DYN || header.e_shentsize != sizeof(Elf64_Shdr)
        || header.e_shoff > file.size() || header.e_shnum > (file.size() - header.e_shoff) / sizeof(Elf64_Shdr)) {
        error = "not a shared library";
        return names;
    }
    auto section = [&](size_t i) {
        Elf64_Shdr s;
        std::memcpy(&s, file.data() + header.e_shoff + i * sizeof(Elf64_Shdr), sizeof s);
        return s;
    };
    for (size_t i = 0; i < header.e_shnum; ++i) {
        const Elf64_Shdr symbols = section(i);
        if (symbols.sh_type != SHT_DYNSYM || symbols.sh_link >= header.e_shnum)
            continue;
        const Elf64_Shdr strings = section(symbols.sh_link);
        if (symbols.sh_offset > file.size() || symbols.sh_size > file.size() - symbols.sh_offset
            || strings.sh_offset > file.size() || strings.sh_size > file.size() - strings.sh_offset)
            break;
        for (size_t k = 0; k + 1 <= symbols.sh_size / sizeof(Elf64_Sym); ++k) {
            Elf64_Sym sym;
            std::memcpy(&sym, file.data() + symbols.sh_offset + k * sizeof(Elf64_Sym), sizeof sym);
            if (sym.st_shndx == SHN_UNDEF || sym.st_name >= strings.sh_size)
                continue;
            const char* name = file.data() + strings.sh_offset + sym.st_name;
            const size_t max = strings.sh_size - sym.st_name;
            const std::string text(name, strnlen(name, max));
            if (text.size() > 1 && text[0] == 'f' && text.find_first_not_of("0123456789", 1) == std::string::npos)
                names.push_back(text);
        }
    }
    return names;
}

} // namespace

int main(int argc, char** argv)
{
    const bool checkOnly = argc > 1 && std::strcmp(argv[1], "--check") == 0;
    struct sigaction action = {};
    action.sa_handler = OnAsked;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    // Held back until the wait below, so that a request cannot slip in
    // between the test and the wait.
    sigset_t asked, before;
    sigemptyset(&asked);
    sigaddset(&asked, SIGTERM);
    sigaddset(&asked, SIGINT);
    sigprocmask(SIG_BLOCK, &asked, &before);

    std::FILE* log = std::fopen("Selvane.log", "a");
    if (!log)
        return 1;
    bool ok = true;

    bool found = false;
    const std::vector<char> runData = ReadAll("RunData.dvm", found);
    if (!found) {
        std::fprintf(log, "RunData.dvm bad: missing\n");
        ok = false;
    } else if (runData.size() < CRunDataFile::kPcMagicSize
               || std::memcmp(runData.data(), CRunDataFile::kPcMagic, CRunDataFile::kPcMagicSize) != 0) {
        std::fprintf(log, "RunData.dvm bad: no PC magic\n");
        ok = false;
    } else {
        std::fprintf(log, "RunData.dvm %zu PC\n", runData.size());
    }

    const std::vector<char> library = ReadAll("StdCpp.dll", found);
    if (found) {
        std::string error;
        const std::vector<std::string> names = CodeFunctions(library, error);
        // The library must also load as the run-time loads it.
        void* handle = error.empty() ? dlopen("./StdCpp.dll", RTLD_NOW | RTLD_LOCAL) : nullptr;
        if (!handle && error.empty())
            error = dlerror();
        if (!error.empty()) {
            std::fprintf(log, "StdCpp.dll bad: %s\n", error.c_str());
            ok = false;
        } else {
            std::fprintf(log, "StdCpp.dll");
            for (const std::string& name : names)
                std::fprintf(log, " %s", name.c_str());
            std::fprintf(log, "\n");
            dlclose(handle);
        }
    }
    if (checkOnly) {
        std::fclose(log);
        return ok ? 0 : 1;
    }
    std::fprintf(log, "running\n");
    std::fflush(log);
    while (!g_asked)
        sigsuspend(&before);
    std::fprintf(log, "asked to exit\n");
    std::fclose(log);
    return 0;
}
