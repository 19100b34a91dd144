/*
 * Shows a gallery folder as thumbnails, either to insert an entry or to name a new one.
 * SetFunction chooses the mode and, through ShowFolder and Fill, loads m_entries and the list in
 * the same order, so a list row is also an index into m_entries. accept checks the input and keeps
 * the result in m_chosen or m_savePath. After DoModal has returned true, the caller fetches it
 * with GetCurUnit in insert mode or GetSaveFilePath in save mode.
 */
#include "inhouse/ui/DlgCustomGallery.h"

#include "model/Unit.h"
#include "platform/MessageService.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

constexpr int kThumbSide = 72;

} // namespace

CDlgCustomGallery::CDlgCustomGallery(QWidget* parent)
    : QDialog(parent)
{
    setObjectName("CDlgCustomGallery");
    auto* top = new QHBoxLayout;
    auto* showLabel = new QLabel(tr("&Show:"), this);
    m_folderBox = new QComboBox(this);
    m_folderBox->setObjectName("folder");
    // The order counts: the index handler and SetFunction take entry 0 as the installation's
    // gallery and entry 1 as the user's.
    m_folderBox->addItem(tr("Installation gallery"));
    m_folderBox->addItem(tr("My gallery"));
    showLabel->setBuddy(m_folderBox);
    top->addWidget(showLabel);
    top->addWidget(m_folderBox, 1);

    m_list = new QListWidget(this);
    m_list->setObjectName("entries");
    m_list->setViewMode(QListView::IconMode);
    m_list->setIconSize(QSize(kThumbSide, kThumbSide));
    // Room for a name of two lines below the thumbnail.
    m_list->setGridSize(QSize(kThumbSide + 48, kThumbSide + 44));
    m_list->setTextElideMode(Qt::ElideNone);
    m_list->setMovement(QListView::Static);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setWordWrap(true);
    m_list->setUniformItemSizes(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Room for five columns and three rows: cells of 120 by 116 pixels make 624 by 356 with the
    // margins.
    m_list->setMinimumSize(5 * (kThumbSide + 48) + 24, 3 * (kThumbSide + 44) + 8);

    m_empty = new QLabel(tr("There is nothing in this gallery yet."), this);
    m_empty->setObjectName("empty");

    auto* nameRow = new QHBoxLayout;
    m_nameLabel = new QLabel(tr("&Name:"), this);
    m_name = new QLineEdit(this);
    m_name->setObjectName("name");
    // No character limit at the edit: a longer name is refused on OK and
    // says why, rather than cut while it is typed or pasted.
    m_nameLabel->setBuddy(m_name);
    nameRow->addWidget(m_nameLabel);
    nameRow->addWidget(m_name, 1);

    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttons->button(QDialogButtonBox::Ok)->setObjectName("1");
    m_buttons->button(QDialogButtonBox::Cancel)->setObjectName("2");

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_empty);
    layout->addLayout(nameRow);
    layout->addWidget(m_buttons);

    // accept is virtual, so OK runs the override below with its checks, although the base class is
    // named here.
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_folderBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        ShowFolder(index == 1 ? CGalleryLibrary::EFolder::User : CGalleryLibrary::EFolder::Installation);
    });
    connect(m_list, &QListWidget::itemSelectionChanged, this, [this] {
        // Losing the selection gives -1 and leaves the typed name as it is.
        const int row = SelectedRow();
        if (m_function == kSave && row >= 0)
            m_name->setText(m_entries[size_t(row)].name);
        UpdateOk();
    });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] {
        if (m_function == kInsert)
            accept();
    });
    connect(m_name, &QLineEdit::textChanged, this, [this] { UpdateOk(); });
    // Comes last because it uses the widgets made above; it also fills the list for the first
    // time.
    SetFunction(kInsert);
}

void CDlgCustomGallery::Install()
{
    CGalleryLibrary::SetDialog([] { return std::make_unique<CDlgCustomGallery>(); });
}

void CDlgCustomGallery::SetFunction(int function)
{
    // A number other than kSave means insert mode.
    m_function = function == kSave ? kSave : kInsert;
    const bool save = m_function == kSave;
    setWindowTitle(save ? tr("Save to Gallery") : tr("Gallery"));
    m_buttons->button(QDialogButtonBox::Ok)->setText(save ? tr("&Save") : tr("&Insert"));
    m_nameLabel->setVisible(save);
    m_name->setVisible(save);
    // Units are saved into the user's own gallery: the installation's is
    // read only.
    m_folderBox->setEnabled(!save);
    // Insert mode stays with the folder shown last. Save mode moves m_folder to the user's gallery
    // through ShowFolder, so a later switch back to insert mode still shows that one.
    const CGalleryLibrary::EFolder folder = save ? CGalleryLibrary::EFolder::User : m_folder;
    {
        // Without the blocker a changed index would call ShowFolder through the signal, and the
        // folder would be loaded twice. An unchanged index sends no signal, hence the direct call
        // below.
        const QSignalBlocker quiet(m_folderBox);
        m_folderBox->setCurrentIndex(folder == CGalleryLibrary::EFolder::User ? 1 : 0);
    }
    ShowFolder(folder);
}

void CDlgCustomGallery::ShowFolder(CGalleryLibrary::EFolder folder)
{
    m_folder = folder;
    Fill();
}

void CDlgCustomGallery::Fill()
{
    m_list->clear();
    m_entries = CGalleryLibrary::Entries(m_folder);
    for (const CGalleryLibrary::SEntry& entry : m_entries) {
        // Passing the list to the constructor appends the item and makes the list its owner.
        auto* item = new QListWidgetItem(entry.name, m_list);
        const QImage thumb = CGalleryLibrary::Thumbnail(entry, QSize(kThumbSide, kThumbSide));
        // An entry without a thumbnail still appears, by its name alone.
        if (!thumb.isNull())
            item->setIcon(QIcon(QPixmap::fromImage(thumb)));
        item->setToolTip(QFileInfo(QFile::decodeName(entry.path.c_str())).fileName());
    }
    m_empty->setVisible(m_entries.empty());
    // A fresh list has no selection, so in insert mode OK stays disabled until an entry is picked.
    UpdateOk();
}

int CDlgCustomGallery::SelectedRow() const
{
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    return selected.isEmpty() ? -1 : m_list->row(selected.front());
}

void CDlgCustomGallery::UpdateOk()
{
    const bool ok = m_function == kSave ? !m_name->text().trimmed().isEmpty() : SelectedRow() >= 0;
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(ok);
}

void CDlgCustomGallery::accept()
{
    // Cleared first, so that a refused attempt does not leave the result of an earlier one behind.
    m_hasChosen = false;
    m_savePath.clear();
    if (m_function == kInsert) {
        const int row = SelectedRow();
        if (row < 0)
            return;
        // A copy rather than the row, because Fill may replace m_entries before GetCurUnit is
        // called.
        m_chosen = m_entries[size_t(row)];
        m_hasChosen = true;
        QDialog::accept();
        return;
    }
    std::string path;
    QString error;
    // On a refused name the dialog stays open with the text still in the edit, ready to be
    // corrected.
    if (!CGalleryLibrary::SavePath(m_name->text(), &path, &error)) {
        CMessageService::MessageBox(error, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (QFileInfo::exists(QFile::decodeName(path.c_str()))) {
        // The question shows the file's name without its last suffix. Any answer but Yes returns
        // to the dialog, where another name can be given.
        const QString question =
            tr("\"%1\" is in your gallery already. Replace it?").arg(QFileInfo(QFile::decodeName(path.c_str())).completeBaseName());
        if (CMessageService::MessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
    }
    m_savePath = std::move(path);
    QDialog::accept();
}

bool CDlgCustomGallery::DoModal() { return exec() == QDialog::Accepted; }

bool CDlgCustomGallery::GetSaveFilePath(std::string& path)
{
    // The caller's path is left unchanged unless a save was confirmed.
    if (m_function != kSave || m_savePath.empty())
        return false;
    path = m_savePath;
    return true;
}

std::unique_ptr<CUnit> CDlgCustomGallery::GetCurUnit(CUnit* picture)
{
    if (m_function != kInsert || !m_hasChosen)
        return nullptr;
    QString error;
    std::unique_ptr<CUnit> unit = CGalleryLibrary::UnitOf(m_chosen, picture, &error);
    // Null is returned with a message when there is an error text, and silently when there is
    // none.
    if (!unit && !error.isEmpty())
        CMessageService::MessageBox(error, MB_OK | MB_ICONSTOP);
    return unit;
}
