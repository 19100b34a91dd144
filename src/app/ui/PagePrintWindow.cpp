/*
 * Edits a print window's texts, size and option through a pointer to values that live outside the
 * page. OnInitDialog builds the controls and fills them from those values; OnApply checks the
 * fields first and writes back once they have passed. Without values the controls keep their
 * defaults and OnApply succeeds without storing. Register gives the sheet service a factory that
 * makes the page from its setup object.
 */
#include "app/ui/PagePrintWindow.h"

#include "inhouse/LanguageLibrary.h"
#include "inhouse/ui/PageFieldCheck.h"
#include "inhouse/ui/PageTextCheck.h"
#include "inhouse/ui/WidgetPropertySheetService.h"
#include "platform/CodePage.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

namespace {

// Window sizes are panel pixels, 16 bits in the download; the page checks
// them against the panel itself.
constexpr int kMaxSize = 65535;

// The box takes the full 16 bits, 0 included; the tighter limit, 1 to the panel's size, waits for
// OnApply.
QSpinBox* SizeBox(const char* id, QWidget* parent)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(id);
    box->setRange(0, kMaxSize);
    return box;
}

} // namespace

// Keeps the setup's pointer, not a copy of the values: they must outlive the page.
CPagePrintWindow::CPagePrintWindow(const SPagePrintWindowSetup& setup, QWidget* parent)
    : CPropertyPage(CLanguageLibrary::LoadString(57691), parent)
    , m_values(setup.values)
    , m_panelWidth(setup.panelWidth)
    , m_panelHeight(setup.panelHeight)
{
    setObjectName(QString::number(IDD));
}

void CPagePrintWindow::OnInitDialog()
{
    m_height = SizeBox("1234", this);
    m_text2 = new QLineEdit(this);
    m_text2->setObjectName("1097");
    m_width = SizeBox("1233", this);
    m_option = new QButtonGroup(this);
    auto* options = new QHBoxLayout;
    for (int i = 0; i < kOptionCount; ++i) {
        auto* radio = new QRadioButton(tr("Mode &%1").arg(i + 1), this);
        radio->setObjectName(QString::number(9043 + i));
        m_option->addButton(radio, i);
        options->addWidget(radio);
    }
    m_name = new QLineEdit(this);
    m_name->setObjectName("1000");

    auto* form = new QFormLayout(this);
    form->addRow(tr("&Name:"), m_name);
    form->addRow(tr("&Second text:"), m_text2);
    form->addRow(tr("&Width:"), m_width);
    form->addRow(tr("&Height:"), m_height);
    form->addRow(tr("Print:"), options);

    if (m_values) {
        m_height->setValue(m_values->height);
        PageTextCheck::Show(m_text2, m_values->text2);
        m_width->setValue(m_values->width);
        // An option other than 0 or 1 has no button: button() gives null and neither radio is
        // checked.
        if (QAbstractButton* radio = m_option->button(m_values->option))
            radio->setChecked(true);
        PageTextCheck::Show(m_name, m_values->name);
    }
}

bool CPagePrintWindow::OnApply()
{
    if (!m_values || !IsInitialized())
        return true;
    // A window larger than the panel would put its entry unit off the panel;
    // a size kept as it came is not asked about.
    auto fits = [](QSpinBox* box, int before, int most) {
        // On a panel 320 wide a stored 400 left alone passes, while a newly typed 400 or 0 is
        // refused. A panel size of 0 or less turns the check off.
        return most <= 0 || box->value() == before || PageFieldCheck::InRange(box, box->value(), 1, most);
    };
    if (!fits(m_width, m_values->width, m_panelWidth) || !fits(m_height, m_values->height, m_panelHeight))
        return false;
    // The name and the second text are the tree node's.
    std::string name = m_values->name;
    std::string text2 = m_values->text2;
    // Both texts are read into copies, so a refusal of either leaves the stored values as they
    // were.
    if (!PageTextCheck::Read(m_name, name, PageTextCheck::kMaxNodeText) ||
        !PageTextCheck::Read(m_text2, text2, PageTextCheck::kMaxNodeText))
        return false;
    m_values->height = m_height->value();
    m_values->text2 = std::move(text2);
    m_values->width = m_width->value();
    m_values->option = m_option->checkedId();
    m_values->name = std::move(name);
    return true;
}

void CPagePrintWindow::Register()
{
    CWidgetPropertySheetService::RegisterPage(
        "CPagePrintWindow",
        [](const SPropertySheetRequest&, const SPropertyPageSetup* setup) -> std::unique_ptr<CPropertyPage> {
            // The cast gives null for no setup or for another page's, and the factory then returns
            // no page.
            const auto* s = dynamic_cast<const SPagePrintWindowSetup*>(setup);
            return s ? std::make_unique<CPagePrintWindow>(*s) : nullptr;
        });
}
