#pragma once

#include "model/WizardInstall.h"
#include "platform/ui/PropertyPage.h"

#include <QPixmap>

#include <cstdint>
#include <string>
#include <vector>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

// The new-project wizard's panel page: the panel series with their models
// in a tree ("1104"), the chosen model's picture over the background and its
// description ("24004", label "9524"). Starts from the choice of the last run.
class CPageProject1 final : public CPropertyPage
{
public:
    explicit CPageProject1(QWidget* parent = nullptr);

    static constexpr int IDD = 107;

    std::string GetPanelPath() const { return m_chosenFolder; }
    std::string GetPanelName() const { return m_chosenStored; }
    std::string GetSeriesIndexText() const { return std::to_string(m_seriesIndex); }
    std::string GetPanelIndexText() const { return std::to_string(m_modelIndex); }
    int SeriesIndex() const { return m_seriesIndex; }
    int ModelIndex() const { return m_modelIndex; }
    const std::vector<uint32_t>& GetExpandStates() const { return m_expandStates; }
    const QPixmap& GetPreview() const { return m_preview; }

    void OnInitDialog() override;
    bool OnSetActive() override;
    int OnWizardNext() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void OnSelChanged();
    bool ModelSelected() const;

    QTreeWidget* m_tree = nullptr;
    QLabel* m_description = nullptr;
    QLabel* m_descriptionLabel = nullptr;
    QPixmap m_preview;
    QPixmap m_background;
    QRect m_pictureRect;
    int m_seriesIndex = 0;
    int m_modelIndex = 0;
    std::vector<uint32_t> m_expandStates;
    std::vector<CWizardInstall::SModel> m_models; // tree order; item data is the index
    std::string m_chosenFolder;
    std::string m_chosenStored;
};
