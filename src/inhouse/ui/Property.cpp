/*
 * Builds a sheet from a caption and remembers the opening window, so that an apply can repaint it.
 * Pages find the sheet again with Of; the weak owner pointer turns null if that window is
 * destroyed.
 */
#include "inhouse/ui/Property.h"

#include "inhouse/LanguageLibrary.h"
#include "platform/ui/PropertyPage.h"

CProperty::CProperty(unsigned captionId, QWidget* parent, unsigned firstPage)
    : CPropertySheet(CLanguageLibrary::LoadString(captionId), parent, static_cast<int>(firstPage))
{
    m_pOwnerWnd = parent;
}

CProperty::CProperty(const QString& caption, QWidget* parent, unsigned firstPage)
    : CPropertySheet(caption, parent, static_cast<int>(firstPage))
{
    m_pOwnerWnd = parent;
}

CProperty::~CProperty() = default;

CProperty* CProperty::Of(const QWidget* page)
{
    const auto* p = dynamic_cast<const CPropertyPage*>(page);
    // A page on a plain property sheet gives null here too.
    return p ? dynamic_cast<CProperty*>(p->GetSheet()) : nullptr;
}

void CProperty::AfterApply()
{
    // The window shows the unit: redraw it whole, background included.
    if (m_pOwnerWnd)
        m_pOwnerWnd->update();
}
