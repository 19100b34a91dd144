#pragma once

#include <string>

// The C-code folders' common header "Stdafx.h" precompiled where it stands
// ("Code/Stdafx.h.gch", "CeCode/Stdafx.h.gch", each with its stamp), by the
// installation's own compiler drivers (cl --header-only) and with the
// options the program's compiles give them: a user's first compile then
// finds it instead of making one in the work folder, which takes several
// times a compile's time. A driver that finds the stamp not matching (the
// header, the compiler or the options changed since) makes its own as
// before.
namespace CodeHeaders {
// False with the reason in `error` when a header could not be made; the
// installation works without it.
bool Precompile(const std::string& root, std::string& error);
} // namespace CodeHeaders
