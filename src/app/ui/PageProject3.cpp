#include "app/ui/PageProject3.h"

#include "app/WizardPageSkip.h"
#include "app/ui/PageProject1.h"
#include "app/ui/WizardPicture.h"
#include "app/ui/WizardSheet.h"
#include "inhouse/ui/PageTextCheck.h"
#include "inhouse/LanguageLibrary.h"
#include "model/ProjectSettings.h"
#include "platform/CodePage.h"
#include "platform/MessageService.h"
#include "platform/ui/PropertySheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QShowEvent>
#include <QVBoxLayout>

CPageProject3::CPageProject3(QWidget* parent)
    : CPropertyPage(tr("Project name"), parent)
    , m_name(CLanguageLibrary::LoadString(3))
{
    setObjectName(QString::number(IDD));
    m_background = CWizardPicture::Background();
    m_pictureRect = CWizardPicture::PictureRect(m_background);
}

void CPageProject3::OnInitDialog()
{
    m_edit = new QLineEdit(m_name, this);
    m_edit->setObjectName("1000");
    auto* label = new QLabel(tr("Project na&me:"), this);
    label->setBuddy(m_edit);
    auto* hint = new QLabel(tr("Press Finish to create the project."), this);
    auto* right = new QVBoxLayout;
    right->addWidget(label);
    right->addWidget(m_edit);
    right->addWidget(hint);
    right->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addSpacing(m_pictureRect.right() + 10);
    layout->addLayout(right, 1);
    setMinimumHeight(m_pictureRect.bottom() + 10);
    connect(m_edit, &QLineEdit::textChanged, this, [this](const QString& text) { m_name = text; });
}

bool CPageProject3::OnSetActive()
{
    if (CPropertySheet* sheet = GetSheet()) {
        sheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
        const CPageProject1* panel = CWizardSheet::PanelPage(sheet);
        m_picture = panel ? panel->GetPreview() : QPixmap();
    }
    update(m_pictureRect);
    return true;
}

int CPageProject3::OnWizardBack()
{
    return CWizardSheet::StepBack(GetSheet(), CWizardPageSkip::kFinalPage);
}

bool CPageProject3::OnWizardFinish()
{
    if (m_edit)
        m_name = m_edit->text();
    if (m_name.isEmpty()) {
        CMessageService::MessageBox(CLanguageLibrary::LoadString(1), MB_OK | MB_ICONSTOP,
                                    CLanguageLibrary::LoadString(2));
        if (m_edit)
            m_edit->setFocus();
        return false;
    }
    // A name the project file cannot keep (it keeps the name behind a
    // length byte) would make every save fail, and a character the code
    // page lacks would reach the file as another: it is refused here as
    // typed, never cut or replaced.
    std::string bytes;
    return PageTextCheck::Convert(m_edit, m_name, bytes, kMaxProjectText, tr("Project name"));
}

void CPageProject3::showEvent(QShowEvent* event)
{
    CPropertyPage::showEvent(event);
    // The name is what this page asks for: the cursor waits in its field
    // with the proposed name chosen, so that a name typed at once replaces
    // it and Return (Finish) makes the project under that name.
    if (m_edit && !event->spontaneous()) {
        m_edit->setFocus();
        m_edit->selectAll();
    }
}

void CPageProject3::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    CWizardPicture::Paint(painter, m_pictureRect, m_background, m_picture);
}
