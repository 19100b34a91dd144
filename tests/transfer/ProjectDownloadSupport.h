#pragma once

// A project with one screen of units: it saves, reads back and saves
// byte-identically, compiles into a download image, and the image goes to a
// simulated panel over the serial link.

#include "app/ProjectTestSupport.h"

#include "compile/RleCompress.h"
#include "support/PlacedUnit.h"
#include "support/ProjectImage.h"
#include "transfer/DownloadTestSupport.h"
#include "transfer/DownloadWorker.h"

#include <gtest/gtest.h>

#include <functional>

namespace projectdownload {

template <typename T> std::unique_ptr<T> At(int x, int y, int w, int h) { return PlacedUnit<T>(x, y, w, h); }

using projectimage::SaveTwiceAndCompile;

// A new project whose screen 1 `fill` fills: saved twice byte-identically
// and compiled; the image, or empty after a failure (reported). The compile's
// notes go to `warnings` when given.
inline std::vector<uint8_t> SaveAndCompile(const std::function<void(CPic&)>& fill,
                                           std::vector<std::string>* warnings = nullptr)
{
    projtest::CProjectInstall install;
    DisplayAppState().unitFactory = nullptr; // the program's own classes
    projtest::MakeEmptyProject();
    auto node = std::make_unique<CTreeNode>();
    auto pic = std::make_unique<CPic>();
    pic->m_number = 1;
    pic->m_width = 320;
    pic->m_height = 240;
    fill(*pic);
    node->SetScreen(std::move(pic));
    ProjectNodes().ScreenFolder->AddChild(std::move(node));
    std::vector<uint8_t> image = SaveTwiceAndCompile(warnings);
    EXPECT_EQ(ProjectNodes().ScreenFolder->m_children.size(), 1u);
    return image;
}

// The image goes to the simulated panel, which receives it whole.
inline void ExpectDownloadReachesPanel(const std::vector<uint8_t>& image)
{
    // Each download runs on a new link and leaves none behind (tests call
    // this once per panel model): resets on purpose.
    CRecordingDialog dialog;
    RestartDownloadState(dialog);
    CSimulatedPanelDownload download;
    download.Prepare(dialog);
    download.project.compiled.image = image;
    download.panel.PanelContent().memoryLayout = {0x01040000, 1, 0x100000, 0, 0x1000};
    ASSERT_NO_FATAL_FAILURE(download.StartPanel());

    EXPECT_EQ(RunOnWorker([&] { return DownloadThreadProc(download.job); }), DownloadResults::Done);
    const CPanelSimulator::Received got = download.panel.Contents();
    EXPECT_EQ(got.pictureImageLength, image.size());
    EXPECT_EQ(got.pictureData, RleCompress(image, 8));
    ResetTransferState();
}

} // namespace projectdownload
