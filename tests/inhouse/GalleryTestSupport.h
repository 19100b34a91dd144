#pragma once

// A program folder and a data folder of their own, the function library
// (for BMP files) and recorded messages, for the gallery's tests.

#include "inhouse/FunctionLibrary.h"
#include "platform/AppFolders.h"
#include "platform/MessageRecorder.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>

class GalleryFolders : public testing::Test
{
protected:
    void SetUp() override
    {
        CAppFolders::SetProgramDir(program.path().toStdString());
        CAppFolders::SetDataDir(data.path().toStdString());
        library = CFunctionLibrary::Load(CFunctionLibrary::kDefaultFile);
        CFunctionLibrary::SetCurrent(library.get());
        messages.Install();
    }
    void TearDown() override
    {
        CFunctionLibrary::SetCurrent(nullptr);
        CAppFolders::SetProgramDir({});
        CAppFolders::SetDataDir({});
    }

    QTemporaryDir program, data;
    std::unique_ptr<CFunctionLibrary> library;
    CMessageRecorder messages;
};
