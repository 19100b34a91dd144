#pragma once

#include <QString>

// The largest project file the program reads, writes or unpacks.
constexpr qint64 kMaxProjectFileSize = qint64(256) << 20;

// The project archive: with `toZip` the project file `source` is packed into
// an archive beside it, named like it with the extension ".zip"; otherwise
// the archive `source` (ending in "zip") is unpacked into the project file
// beside it with the extension ".vxp". An older destination is deleted first.
// `destination` receives the path written. Returns false, with the reason in
// `error` when given, when the work failed; no partial destination remains.
// An archive that unpacks to more than kMaxProjectFileSize is damaged.
bool ZipProjectFile(const QString& source, QString* destination, bool toZip, QString* error = nullptr);
