#pragma once

#include <QString>

#include <string>

// File names as the host's file system holds them: bytes, which need not be
// valid UTF-8. The program keeps every path as those bytes and hands them to
// the system unchanged; a QString is only for showing a name. Qt's own
// conversion turns bytes that are not UTF-8 into U+FFFD and cannot turn
// them back, so a name chosen in a dialog is matched against the folder's
// real names here.
class CFileName
{
public:
    // The bytes of a path the user chose or typed (a file dialog, a recent
    // file). A name that Qt showed for bytes it could not decode is matched
    // against the entries of its folder; empty, with the reason, when no
    // single entry fits.
    static std::string FromUser(const QString& chosen, std::string* error = nullptr);

    // The path made absolute against the current folder, with "." and ".."
    // parts and doubled slashes taken out, as bytes.
    static std::string Absolute(const std::string& path);

    // What stands at the path (a link followed).
    static bool IsFile(const std::string& path);
    static bool Exists(const std::string& path);

    // The name shown to the user (bytes that are not UTF-8 show as U+FFFD).
    static QString Shown(const std::string& path);
    // The file's name without its folder and its last extension, shown.
    static QString Title(const std::string& path);
};
