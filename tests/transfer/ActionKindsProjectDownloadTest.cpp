// A project that holds every kind of the file, export and import,
// communication, panel device, rotate, benchmark, spell, enumerate and edge
// actions: it saves, reads back and saves byte-identically, compiles into a
// download image (a file operation B marks only its own image), and the
// image goes to a simulated panel.

#include "ProjectDownloadSupport.h"

#include "compile/DownloadImage.h"
#include "units/actions/UnitActAnimalRotate.h"
#include "units/actions/UnitActAnimalRotateEx.h"
#include "units/actions/UnitActBeep.h"
#include "units/actions/UnitActBenchmark.h"
#include "units/actions/UnitActComsend.h"
#include "units/actions/UnitActCopyFile.h"
#include "units/actions/UnitActEdge.h"
#include "units/actions/UnitActEnumerate.h"
#include "units/actions/UnitActFileOpA.h"
#include "units/actions/UnitActFileOpB.h"
#include "units/actions/UnitActIOExport.h"
#include "units/actions/UnitActIOImport.h"
#include "units/actions/UnitActLcd.h"
#include "units/actions/UnitActLight.h"
#include "units/actions/UnitActRtc.h"
#include "units/actions/UnitActSpecial.h"
#include "units/actions/UnitActSpell.h"

#include <gtest/gtest.h>

namespace {

template <typename T> T* Place(CPic& pic, int x, int y)
{
    auto u = std::make_unique<T>();
    u->m_x = x;
    u->m_y = y;
    u->m_width = 40;
    u->m_height = 12;
    u->CommitGeometry();
    return static_cast<T*>(pic.AddUnit(std::move(u)));
}

// One of every kind, with some fields away from their defaults.
void AddEveryKind(CPic& pic, bool withFileOperationB)
{
    auto* copy = Place<CUnitActCopyFile>(pic, 0, 0);
    copy->m_firstPath = "\\data\\a.csv";
    copy->m_thirdPath = "usb";
    Place<CUnitActFileOpA>(pic, 0, 14)->m_extraOption = 3;
    if (withFileOperationB)
        Place<CUnitActFileOpB>(pic, 0, 28)->m_secondPath = "b";
    auto* exp = Place<CUnitActIOExport>(pic, 0, 42);
    exp->m_entries = {{"level", 7}};
    exp->m_text = "report";
    Place<CUnitActIOImport>(pic, 0, 56)->m_mode = 1;
    Place<CUnitActComsend>(pic, 0, 70)->m_sendText = "0x02,HELLO,0x03";
    Place<CUnitActSpecial>(pic, 0, 84)->m_operand = 4;
    Place<CUnitActBeep>(pic, 50, 0)->m_first = 1;
    Place<CUnitActLcd>(pic, 50, 14);
    Place<CUnitActLight>(pic, 50, 28)->SetBytes({1, 2, 3});
    Place<CUnitActRtc>(pic, 50, 42)->m_selection = 2;
    auto* rotate = Place<CUnitActAnimalRotate>(pic, 50, 56);
    rotate->m_mode = 0;
    rotate->m_values = {0, 90, 180};
    Place<CUnitActAnimalRotateEx>(pic, 50, 70)->m_rangeEnd = 360;
    Place<CUnitActBenchmark>(pic, 50, 84)->m_countA = 4;
    Place<CUnitActSpell>(pic, 100, 0)->ResetSlots(3);
    Place<CUnitActEnumerate>(pic, 100, 14)->SetFilter("txt");
    Place<CUnitActEdge>(pic, 100, 28)->m_mode = 1;
}

uint32_t FeatureWordOf(const std::vector<uint8_t>& image)
{
    // The panel layout without a project source: flags, data area, features.
    constexpr size_t at = DownloadImage::kReservedEnd + 8;
    return image.size() < at + 4 ? 0 : uint32_t(image[at] | image[at + 1] << 8 | image[at + 2] << 16 | image[at + 3] << 24);
}

} // namespace

TEST(ActionKindsProjectDownload, EveryKindSavesCompilesAndDownloads)
{
    const std::vector<uint8_t> image = projectdownload::SaveAndCompile([](CPic& pic) { AddEveryKind(pic, true); });
    ASSERT_FALSE(image.empty());
    EXPECT_NE(FeatureWordOf(image) & 4, 0u) << "a file operation B marks the image";
    // Another project of the same run without one: its image is unmarked.
    const std::vector<uint8_t> unmarked =
        projectdownload::SaveAndCompile([](CPic& pic) { AddEveryKind(pic, false); });
    ASSERT_FALSE(unmarked.empty());
    EXPECT_EQ(FeatureWordOf(unmarked) & 4, 0u);
    EXPECT_EQ(FeatureWordOf(unmarked) | 4, FeatureWordOf(image));
    projectdownload::ExpectDownloadReachesPanel(image);
}
