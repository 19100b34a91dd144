#pragma once

#include <QWidget>

class CColorComboBox;
class CPropertyPage;

// A child dialog of the fill-style page: made with the page, set up once
// (Create) after the page has put the shape's values into its fields, and
// shown or hidden by the page. It never touches the shape: every change
// marks the page modified, and the page reads the fields on Apply.
class CFillDialog : public QWidget
{
public:
    CFillDialog(CPropertyPage* page, const char* name);

    // Builds the controls from the fields (the dialog's initialisation).
    void Create();
    bool IsCreated() const { return m_created; }

protected:
    virtual void OnInitDialog() = 0;
    // Marks the page modified (the sheet enables Apply).
    void Changed();
    // A colour combo offering the panel's colours; made at construction so
    // that the page can set its colour before the dialog is created.
    CColorComboBox* NewColorCombo(const char* id);

    CPropertyPage* m_page;

private:
    bool m_created = false;
};
