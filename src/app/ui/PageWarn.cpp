/*
 * Edits the values behind the setup's pointer through a form of controls. OnInitDialog builds the
 * controls and fills them, and OnApply checks the sizes and texts before it writes anything back,
 * so a refused page leaves the values as they were. The page holds only the pointer, so the values
 * must outlive it. Without values the form still opens, but nothing is filled in or written.
 */
#include "app/ui/PageWarn.h"

#include "app/DisplayApp.h"
#include "inhouse/LanguageLibrary.h"
#include "inhouse/ui/PageFieldCheck.h"
#include "inhouse/ui/PageTextCheck.h"
#include "inhouse/ui/ColorComboBox.h"
#include "inhouse/ui/WidgetPropertySheetService.h"
#include "platform/CodePage.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QSpinBox>

namespace {

// Entry i takes string 57697 + i and stands for kIntervals[i], so strings and table must keep the
// same order: 57700 labels 30.
constexpr int kFirstIntervalString = 57697;
// Window sizes are panel pixels, 16 bits in the download; the page checks
// them against the panel itself.
constexpr int kMaxSize = 65535;

QSpinBox* SizeBox(const char* id, QWidget* parent)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(id);
    // The range has to be set before a value: a new spin box stops at 99 and would cut a width of
    // 800 to that.
    box->setRange(0, kMaxSize);
    return box;
}

} // namespace

CPageWarn::CPageWarn(const SPageWarnSetup& setup, QWidget* parent)
    : CPropertyPage(CLanguageLibrary::LoadString(57696), parent)
    , m_values(setup.values)
    , m_panelWidth(setup.panelWidth)
    , m_panelHeight(setup.panelHeight)
{
    setObjectName(QString::number(IDD));
}

void CPageWarn::OnInitDialog()
{
    m_interval = new QComboBox(this);
    m_interval->setObjectName("9058");
    m_name = new QLineEdit(this);
    m_name->setObjectName("1000");
    m_text2 = new QLineEdit(this);
    m_text2->setObjectName("1097");
    m_height = SizeBox("1234", this);
    m_width = SizeBox("1233", this);
    m_colour = new CColorComboBox(this);
    m_colour->setObjectName("1011");
    m_colour->SetColorSource(DisplayApp().GetPalette());

    auto* form = new QFormLayout(this);
    form->addRow(tr("&Name:"), m_name);
    form->addRow(tr("&Second text:"), m_text2);
    form->addRow(tr("&Width:"), m_width);
    form->addRow(tr("&Height:"), m_height);
    form->addRow(tr("&Background:"), m_colour);
    form->addRow(tr("&Show again:"), m_interval);

    for (size_t i = 0; i < std::size(kIntervals); ++i)
        m_interval->addItem(CLanguageLibrary::LoadString(unsigned(kFirstIntervalString + int(i))));
    // Adding the first item to an empty combo selects it. Without this reset an interval outside
    // the table would look like entry 0, and OnApply would store 0 over it.
    m_interval->setCurrentIndex(-1);
    if (m_values) {
        PageTextCheck::Show(m_name, m_values->name);
        PageTextCheck::Show(m_text2, m_values->text2);
        m_height->setValue(m_values->height);
        m_width->setValue(m_values->width);
        SetColor(m_values->colour);
        // An interval that is none of the choices shows no entry.
        for (size_t i = 0; i < std::size(kIntervals); ++i)
            if (kIntervals[i] == m_values->interval)
                m_interval->setCurrentIndex(int(i));
    }
}

bool CPageWarn::OnApply()
{
    if (!m_values || !IsInitialized())
        return true;
    // A window larger than the panel would put its entry unit off the panel;
    // a size kept as it came is not asked about.
    auto fits = [](QSpinBox* box, int before, int most) {
        // On a panel 800 wide, a stored width of 1000 left alone passes, while 900 typed in its
        // place is checked against 1 to 800. A panel size of 0 or less turns the check off.
        return most <= 0 || box->value() == before || PageFieldCheck::InRange(box, box->value(), 1, most);
    };
    if (!fits(m_width, m_values->width, m_panelWidth) || !fits(m_height, m_values->height, m_panelHeight))
        return false;
    // The name and the second text are the tree node's.
    std::string name = m_values->name;
    // Both texts are read into copies, so a refused second text doesn't leave a new name already
    // stored.
    std::string text2 = m_values->text2;
    if (!PageTextCheck::Read(m_name, name, PageTextCheck::kMaxNodeText) ||
        !PageTextCheck::Read(m_text2, text2, PageTextCheck::kMaxNodeText))
        return false;
    m_values->name = std::move(name);
    m_values->text2 = std::move(text2);
    m_values->height = m_height->value();
    m_values->width = m_width->value();
    m_values->colour = GetColor();
    // With no entry selected the index is -1 and the stored interval stays, so a value the combo
    // can't show survives.
    const int index = m_interval->currentIndex();
    if (index >= 0 && size_t(index) < std::size(kIntervals))
        m_values->interval = kIntervals[index];
    return true;
}

void CPageWarn::SetColor(uint32_t colour)
{
    if (m_colour)
        m_colour->SetCurColor(colour);
}

uint32_t CPageWarn::GetColor() const
{
    // Before OnInitDialog there is no combo, and the stored colour answers instead, or 0 without
    // values.
    return m_colour ? m_colour->GetCurColor() : (m_values ? m_values->colour : 0);
}

void CPageWarn::Register()
{
    CWidgetPropertySheetService::RegisterPage(
        "CPageWarn", [](const SPropertySheetRequest&, const SPropertyPageSetup* setup) -> std::unique_ptr<CPropertyPage> {
            // A setup of another type, or none, gives no page.
            const auto* s = dynamic_cast<const SPageWarnSetup*>(setup);
            return s ? std::make_unique<CPageWarn>(*s) : nullptr;
        });
}
