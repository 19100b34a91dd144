/*
 * Brings the process into the state that the order names, then prints a name, a size and a SHA-256
 * for what is made from it. The steps share the current project: making or opening one replaces
 * it, and the file bytes, the compile and the snapshot read it. A failed setup ends with 1 before
 * a digest is printed.
 */
#include "ProjectDigests.h"

#include "BenchProject.h"
#include "ProjectScaleChild.h"

#include "app/ProjectFile.h"
#include "compile/DownloadImageBuilder.h"
#include "compile/RleCompress.h"
#include "model/AppServices.h"
#include "model/Project.h"

#include <QByteArrayView>
#include <QCryptographicHash>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

int PrintProjectDigests(const std::string& order, int screens, int units)
{
    using scalechild::CompileRequest;
    std::string error;
    // The picture is dropped; what counts is the state that drawing leaves in the process before
    // the project is made.
    if (order == "after-draw")
        benchproject::PaintTwice(*benchproject::MakeTextScreen(200));
    QTemporaryDir dir;
    const std::string other = dir.filePath("Other.vxp").toStdString();
    const std::string self = dir.filePath("Bench.vxp").toStdString();
    // The order matters, as Save writes whichever project is current: Other is saved before Bench
    // replaces it, and Bench before Other is opened again. The first failure skips the rest and
    // leaves its text in error. For other orders both bracketed parts are true at once, so only
    // the project of screens x units is made.
    const bool made =
        (order != "after-open" || (benchproject::MakeProject(3, 40, &error) && CProjectFile::Save(other, &error)))
        && benchproject::MakeProject(screens, units, &error)
        && (order != "after-open"
            || (CProjectFile::Save(self, &error) && CProjectFile::Open(other, &error)
                && CProjectFile::Open(self, &error)));
    if (!made) {
        std::fprintf(stderr, "project_scale: %s\n", error.c_str());
        return 1;
    }
    auto print = [](const char* what, const void* data, size_t size) {
        const QByteArray hash = QCryptographicHash::hash(
            QByteArrayView(static_cast<const char*>(data), qsizetype(size)), QCryptographicHash::Sha256);
        std::printf("%-10s %10zu %s\n", what, size, hash.toHex().constData());
    };
    const std::vector<uint8_t> file = CProjectFile::ToBytes();
    print("file", file.data(), file.size());
    const SDownloadImageResult result = CDownloadImageBuilder::BuildDownloadImage(CurrentProject(), CompileRequest());
    print("image", result.image.data(), result.image.size());
    const std::vector<uint8_t> p8 = RleCompress(result.image, 8), p16 = RleCompress(result.image, 16);
    print("packed8", p8.data(), p8.size());
    print("packed16", p16.data(), p16.size());
    for (bool texts : {false, true}) {
        // The X-Y trends' made-up preview curves come from the
        // pseudo-random generator, which every unit made before
        // (a compile makes many) has drawn from.
        std::srand(1);
        const QImage image = benchproject::PaintTwice(texts ? *benchproject::MakeTextScreen(2000)
                                                            : *benchproject::MakeScreen(2000));
        // Hashes the rows as stored in memory, so a change of pixel format changes the digest too.
        print(texts ? "draw-text" : "draw-mix", image.constBits(), size_t(image.sizeInBytes()));
    }
    // The same image from a snapshot whose units the compile takes.
    std::unique_ptr<CProject> snapshot = AppServices().SnapshotProject(CurrentProject(), &error);
    const SDownloadImageResult own =
        snapshot ? CDownloadImageBuilder::BuildDownloadImageOfCopy(*snapshot, CompileRequest()) : SDownloadImageResult();
    // Comparable with the "image" line: same project, same request, other route.
    print("image-own", own.image.data(), own.image.size());
    return 0;
}
