#pragma once

#include <QString>

// The project archive: with `toZip` the project file `source` is packed into
// an archive beside it, named like it with the extension ".zip"; otherwise
// the archive `source` (ending in "zip") is unpacked into the project file
// beside it with the extension ".vxp". An older destination is deleted first.
// `destination` receives the path written. Returns false, with the reason in
// `error` when given, when the work failed; no partial destination remains.
bool ZipProjectFile(const QString& source, QString* destination, bool toZip, QString* error = nullptr);
