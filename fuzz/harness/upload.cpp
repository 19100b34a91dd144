// The uploaded project source: the archive a panel sends back is unpacked
// (the path it names never leaves the upload folder, its size is capped) and
// the project file in it is checked the way opening it would, then used as
// the program uses an open project.
#include "FuzzSupport.h"

#include "app/ProjectFile.h"
#include "compile/ZipProjectFile.h"
#include "transfer/UploadedProject.h"

#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Init();
    fuzz::NewProject();
    const QString archive = QString::fromStdString(fuzz::TempFile("Vexa.zip", data, size));
    QString project;
    if (!ZipProjectFile(archive, &project, false))
        return 0;
    std::vector<uint8_t> bytes;
    const std::string path = QFile::encodeName(project).toStdString();
    if (CUploadedProject::Check(path, bytes) && CProjectFile::Read(bytes))
        fuzz::UseProject();
    QFile::remove(project);
    return 0;
}
