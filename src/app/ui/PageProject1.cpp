/*
 * Lets the user pick a panel model from a tree of series and keeps the choice for the rest of the
 * wizard. OnInitDialog fills the tree and m_models together; a model's tree item carries its index
 * there, which leads OnSelChanged to the folder, picture and description. OnSelChanged also
 * switches Next on or off, and OnWizardNext records the chosen positions and which series are
 * open.
 */
#include "app/ui/PageProject1.h"

#include "app/AppState.h"
#include "app/ui/WizardPicture.h"
#include "platform/CodePage.h"
#include "platform/IniStore.h"
#include "platform/OptionFile.h"
#include "platform/ui/PropertySheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Draws a folder with a tab for a series and a dark panel with a light screen for a model. A new
// pixmap has undefined content, so it is cleared before painting.
QIcon TreeIcon(bool series)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    if (series) {
        p.setBrush(QColor(230, 190, 90));
        p.setPen(QColor(150, 110, 30));
        p.drawRect(1, 4, 13, 10);
        p.drawRect(1, 2, 6, 2);
    } else {
        p.setBrush(QColor(70, 76, 86));
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(1, 2, 14, 12, 2, 2);
        p.setBrush(QColor(110, 190, 240));
        p.drawRect(3, 4, 10, 7);
    }
    return QIcon(pixmap);
}

// The data under this role is an index into m_models for a model and -1 for a series.
constexpr int kModelRole = Qt::UserRole;

} // namespace

CPageProject1::CPageProject1(QWidget* parent)
    : CPropertyPage(tr("Panel"), parent)
{
    setObjectName(QString::number(IDD));
    m_background = CWizardPicture::Background();
    m_pictureRect = CWizardPicture::PictureRect(m_background);
}

void CPageProject1::OnInitDialog()
{
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName("1104");
    m_tree->setHeaderHidden(true);
    m_description = new QLabel(this);
    m_description->setObjectName("24004");
    m_description->setWordWrap(true);
    m_description->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_descriptionLabel = new QLabel(tr("Description:"), this);
    m_descriptionLabel->setObjectName("9524");
    auto* title = new QLabel(tr("Choose the panel model of the new project."), this);

    auto* right = new QVBoxLayout;
    right->addWidget(title);
    right->addWidget(m_tree, 1);
    right->addWidget(m_descriptionLabel);
    right->addWidget(m_description);
    auto* layout = new QHBoxLayout(this);
    layout->addSpacing(m_pictureRect.right() + 10);
    layout->addLayout(right, 1);
    setMinimumHeight(m_pictureRect.bottom() + 10);

    const std::string option = COptionFile::Path();
    // The last choice is kept as positions in the tree. With no option file both are 0, which
    // picks the first model of the first series.
    const int rememberedSeries = option.empty() ? 0 : CIniStore::ReadInt(option, "panel", "SelectedSerialID", 0);
    const int rememberedModel = option.empty() ? 0 : CIniStore::ReadInt(option, "panel", "SelectedPanelID", 0);

    QTreeWidgetItem* remembered = nullptr;
    const std::vector<CWizardInstall::SSeries> series = CWizardInstall::Series();
    for (size_t i = 0; i < series.size(); ++i) {
        auto* seriesItem = new QTreeWidgetItem(m_tree, {CCodePage::ToQString(series[i].caption)});
        seriesItem->setIcon(0, TreeIcon(true));
        seriesItem->setData(0, kModelRole, -1);
        for (size_t j = 0; j < series[i].models.size(); ++j) {
            auto* modelItem = new QTreeWidgetItem(seriesItem, {CCodePage::ToQString(series[i].models[j].caption)});
            modelItem->setIcon(0, TreeIcon(false));
            // The index is taken before the model is added, so it names the element added next:
            // after a series of three models (0 to 2) the next series starts at 3.
            modelItem->setData(0, kModelRole, static_cast<int>(m_models.size()));
            m_models.push_back(series[i].models[j]);
            if (static_cast<int>(i) == rememberedSeries && static_cast<int>(j) == rememberedModel)
                remembered = modelItem;
        }
        const int expand =
            option.empty() ? 0 : CIniStore::ReadInt(option, "SerialExpand", "Serial" + std::to_string(i), 0);
        if (expand == 1)
            seriesItem->setExpanded(true);
    }
    // Connected after the tree is filled, so that filling it runs no handler. Setting the
    // remembered item then reaches OnSelChanged through the signal; without one it is called
    // directly, to hide the description and keep Next off.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] { OnSelChanged(); });
    if (remembered)
        m_tree->setCurrentItem(remembered);
    else
        OnSelChanged();
}

// False before OnInitDialog, without a current item, and on a series.
bool CPageProject1::ModelSelected() const
{
    const QTreeWidgetItem* item = m_tree ? m_tree->currentItem() : nullptr;
    return item && item->data(0, kModelRole).toInt() >= 0;
}

bool CPageProject1::OnSetActive()
{
    if (CPropertySheet* sheet = GetSheet())
        sheet->SetWizardButtons((ModelSelected() ? PSWIZB_NEXT : 0) | PSWIZB_DISABLEDFINISH);
    return true;
}

void CPageProject1::OnSelChanged()
{
    // Next goes off first and comes back once a model is found, so a series leaves it off.
    if (CPropertySheet* sheet = GetSheet())
        sheet->SetWizardButtons(PSWIZB_DISABLEDFINISH);
    m_preview = QPixmap();
    const QTreeWidgetItem* item = m_tree->currentItem();
    const int model = item ? item->data(0, kModelRole).toInt() : -1;
    if (model >= 0 && model < static_cast<int>(m_models.size())) {
        const CWizardInstall::SModel& m = m_models[static_cast<size_t>(model)];
        m_chosenFolder = m.host;
        m_chosenStored = m.stored;
        // The remote-device and final pages show this picture too, through GetPreview.
        m_preview = CWizardPicture::Load(CWizardInstall::Find(m.stored + "\\preview.bmp"));
        update(m_pictureRect);
        if (CPropertySheet* sheet = GetSheet())
            sheet->SetWizardButtons(PSWIZB_NEXT | PSWIZB_DISABLEDFINISH);
        m_description->setText(
            CCodePage::ToQString(CWizardInstall::ModelDescription(m.folderName, AppState().languageName)));
        m_description->show();
        m_descriptionLabel->show();
    } else {
        update(m_pictureRect);
        m_description->hide();
        m_descriptionLabel->hide();
    }
}

int CPageProject1::OnWizardNext()
{
    const QTreeWidgetItem* item = m_tree->currentItem();
    // A series has no parent, so it is refused here as well; -1 keeps the wizard on this page.
    if (!item || !item->parent())
        return -1;
    // Both positions follow the order of CWizardInstall::Series(), the same one OnInitDialog
    // compares the remembered numbers with.
    m_seriesIndex = m_tree->indexOfTopLevelItem(item->parent());
    m_modelIndex = item->parent()->indexOfChild(const_cast<QTreeWidgetItem*>(item));
    // Next can run again after Back, so the states of the earlier run are dropped first.
    m_expandStates.clear();
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        m_expandStates.push_back(m_tree->topLevelItem(i)->isExpanded() ? 1u : 0u);
    const int model = item->data(0, kModelRole).toInt();
    if (model >= 0 && model < static_cast<int>(m_models.size())) {
        m_chosenFolder = m_models[static_cast<size_t>(model)].host;
        m_chosenStored = m_models[static_cast<size_t>(model)].stored;
    }
    return 0;
}

void CPageProject1::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    CWizardPicture::Paint(painter, m_pictureRect, m_background, m_preview);
}
