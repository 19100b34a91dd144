/*
 * Runs a page's one-time setup and records its modified flag, telling the sheet when that flag is
 * set.
 */
#include "platform/ui/PropertyPage.h"

#include "platform/ui/PropertySheet.h"

CPropertyPage::CPropertyPage(const QString& caption, QWidget* parent)
    : QWidget(parent)
    , m_caption(caption)
{
}

void CPropertyPage::EnsureInitialized()
{
    if (m_initialized)
        return;
    // Set first, so a nested call returns.
    m_initialized = true;
    OnInitDialog();
}

void CPropertyPage::SetModified(bool modified)
{
    m_modified = modified;
    if (m_sheet)
        m_sheet->PageModifiedChanged();
}
