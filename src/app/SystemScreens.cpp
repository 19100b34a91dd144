/*
 * Builds one background screen and one small window out of unit objects and hands both to the
 * folders the caller passes, which then own them. Sizes and background colour come from the
 * current panel settings, so these must be in place before AddTo runs. The screen's unit, the
 * window itself and its close key are tied together only by the number kCommErrorWindow.
 */
#include "app/SystemScreens.h"

#include "app/AlarmPrintTemplates.h"
#include "app/SystemSettings.h"
#include "model/PanelSettings.h"
#include "model/Pic.h"
#include "model/TreeNode.h"
#include "model/UnitNop.h"
#include "units/data/UnitText.h"
#include "units/shapes/UnitFrame.h"

#include <algorithm>
#include <memory>

namespace SystemScreens {

namespace {

constexpr int kWindowWidth = 240, kWindowHeight = 80;

std::unique_ptr<CTreeNode> Leaf(const char* name, int number, int width, int height)
{
    auto node = std::make_unique<CTreeNode>();
    node->m_name = name;
    auto pic = std::make_unique<CPic>();
    pic->m_number = number;
    pic->m_width = width;
    pic->m_height = height;
    pic->m_background = PanelSettings().g_ProjectBackground;
    node->SetScreen(std::move(pic));
    return node;
}

// Opens the communication-error window once each time the bit comes on.
std::unique_ptr<CUnit> CommErrorCaller()
{
    std::unique_ptr<CUnit> caller = AlarmPrintTemplates::TriggeredIf(
        kCommErrorBit, AlarmPrintTemplates::WindowAction(0, kCommErrorWindow, 0, 0), std::make_unique<CUnitNop>());
    // CSystemSettings tells this unit from the user's own by this name when it moves units to
    // another panel's screen.
    caller->m_name = CSystemSettings::kCommWindowUnit;
    return caller;
}

void CommErrorWindow(CPic& window)
{
    const int w = window.m_width, h = window.m_height;
    window.AddUnit(AlarmPrintTemplates::Placed<CUnitFrame>(0, 0, w, h));
    // In a window of 240 by 80 the text starts at (12, 30) and is 192 wide, so it ends at 204,
    // short of the close key at 212.
    auto text = AlarmPrintTemplates::Placed<CUnitText>(12, h / 2 - 10, w - 48, 20);
    text->m_text = "Communication error";
    window.AddUnit(std::move(text));
    window.AddUnit(AlarmPrintTemplates::CloseKey(w - 28, 4, kCommErrorWindow));
}

} // namespace

void AddTo(CTreeNode& screens, CTreeNode& windows)
{
    const SPanelSettings& panel = PanelSettings();
    auto background = Leaf("System", kBackgroundScreen, panel.g_PanelWidth, panel.g_PanelHeight);
    background->m_pic->AddUnit(CommErrorCaller());
    screens.AddChild(std::move(background));

    // A panel smaller than the window cuts it down: 200 by 100 gives 200 by 80.
    auto window = Leaf("Communication error", kCommErrorWindow, std::min(kWindowWidth, panel.g_PanelWidth),
                       std::min(kWindowHeight, panel.g_PanelHeight));
    CommErrorWindow(*window->m_pic);
    windows.AddChild(std::move(window));
}

} // namespace SystemScreens
