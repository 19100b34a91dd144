#pragma once

#include "platform/ui/PropertySheet.h"

#include <QPointer>

class CUnit;

// The property sheet library's sheet: a modal property sheet with two
// members the caller sets before it runs, the edited unit and the window
// that opened it. Every page reaches both through its sheet; the library's
// pages write into the unit, and after each apply the opening window is
// redrawn.
class CProperty : public CPropertySheet
{
public:
    CProperty(unsigned captionId, QWidget* parent = nullptr, unsigned firstPage = 0);
    CProperty(const QString& caption, QWidget* parent = nullptr, unsigned firstPage = 0);
    ~CProperty() override;

    CUnit* m_pUnit = nullptr;      // the unit the pages edit
    QPointer<QWidget> m_pOwnerWnd; // the screen view, or the page that opened a nested sheet

    // The sheet of a page, when it is a library sheet.
    static CProperty* Of(const QWidget* page);

protected:
    void AfterApply() override;
};
