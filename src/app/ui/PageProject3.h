#pragma once

#include "platform/ui/PropertyPage.h"

#include <QPixmap>

class QLineEdit;

// The new-project wizard's final page: the project's name ("1000") beside
// the chosen panel's picture.
class CPageProject3 final : public CPropertyPage
{
public:
    explicit CPageProject3(QWidget* parent = nullptr);

    static constexpr int IDD = 193;

    QString ProjectName() const { return m_name; }

    void OnInitDialog() override;
    bool OnSetActive() override;
    int OnWizardBack() override;
    bool OnWizardFinish() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QString m_name;
    QLineEdit* m_edit = nullptr;
    QPixmap m_background;
    QRect m_pictureRect;
    QPixmap m_picture; // the panel page's preview
};
