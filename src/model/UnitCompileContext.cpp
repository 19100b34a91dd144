#include "model/UnitCompileContext.h"

#include <algorithm>
#include <cctype>

void CUnitCompileContext::SetPanel(const PanelFormat& panel)
{
    m_panel = panel;
    g_PicturePool.SetPanel(panel);
    quantizer.SetPanel(panel);
    // A 256-colour palette is searched through the nearest-colour buckets,
    // as the application's own quantizer does.
    if (panel.g_PanelPalette.size() == 256)
        quantizer.BuildColorBuckets();
}

bool CUnitCompileContext::IsChineseFontTemplate(int32_t templateCode)
{
    const int type = templateCode & 0xFFFF;
    return type == 0x3E || type == 0x44 || type == 0x46;
}

void CUnitCompileContext::NoteTemplateFont(int32_t templateCode)
{
    if (!IsChineseFontTemplate(templateCode))
        return;
    std::string upper = languageName;
    for (char& c : upper)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    if (upper == "CHINESE")
        g_ChineseFontNeeded = true;
}

void CUnitCompileContext::Warn(const std::string& text)
{
    if (std::find(unitWarnings.begin(), unitWarnings.end(), text) == unitWarnings.end())
        unitWarnings.push_back(text);
}
