/*
 * Drives the gallery dialog in its insert and save modes over two folders: an installation filled
 * with the sample gallery and a data folder whose gallery starts empty. A test builds the dialog,
 * hands Run a lambda that works the controls while the dialog is shown, and reads the outcome
 * through GetCurUnit or GetSaveFilePath once it has closed. The two getters exclude each other:
 * insert mode yields a unit and no path, save mode a path and no unit. The last test covers the
 * library's dialog factory, which is shared state and is therefore emptied again.
 */
#include "inhouse/ui/DlgCustomGallery.h"

#include "inhouse/GalleryTestSupport.h"

#include "app/DisplayApp.h"
#include "app/GallerySamples.h"
#include "inhouse/FunctionLibrary.h"
#include "model/UnitGroup.h"
#include "platform/AppFolders.h"
#include "platform/MessageRecorder.h"
#include "units/shapes/UnitFrame.h"
#include "units/shapes/UnitMap.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// The sample gallery as the installation's, an empty data folder.
class DlgCustomGalleryTest : public GalleryFolders
{
protected:
    void SetUp() override
    {
        GalleryFolders::SetUp();
        std::string error;
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a
        // half-written gallery.
        ASSERT_TRUE(GallerySamples::Write(program.path().toStdString(), &error)) << error;
    }

    static QListWidget* List(QDialog& d) { return d.findChild<QListWidget*>("entries"); }
    // The button's object name is the number of IDOK, which is 1.
    static QPushButton* Ok(QDialog& d) { return d.findChild<QPushButton*>("1"); }
    // The ASSERT returns from this helper only: on a missing or duplicate name the caller carries
    // on with the selection unchanged.
    static void Select(QDialog& d, const QString& name)
    {
        const auto found = List(d)->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        List(d)->setCurrentItem(found.front());
    }
    // Runs the dialog; `act` works on it while it is shown.
    static bool Run(CDlgCustomGallery& dialog, const std::function<void()>& act)
    {
        // The zero timer fires only when events are next processed, which is inside DoModal. For
        // that reason `act` must close the dialog itself, or DoModal does not return.
        QTimer::singleShot(0, &dialog, act);
        return dialog.DoModal();
    }

};

// Keeps the row order, so comparing the result checks the sorting as well as the content.
QStringList Names(QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

} // namespace

TEST_F(DlgCustomGalleryTest, InsertShowsBothGalleriesAndGivesTheChosenUnit)
{
    CDlgCustomGallery dialog;
    EXPECT_EQ(dialog.windowTitle(), "Gallery");
    EXPECT_EQ(Names(List(dialog)),
              (QStringList{"Arrow", "Frame", "Green Lamp", "Pipe", "Push Button", "Red Lamp", "Warning"}));
    for (int i = 0; i < List(dialog)->count(); ++i)
        EXPECT_FALSE(List(dialog)->item(i)->icon().isNull()) << "every entry has its thumbnail";
    EXPECT_FALSE(Ok(dialog)->isEnabled()) << "nothing chosen yet";
    // isHidden is asked instead of isVisible because the dialog is not shown yet: until then
    // isVisible is false for every child, whether it was hidden on purpose or not.
    EXPECT_TRUE(dialog.findChild<QLabel*>("empty")->isHidden());
    EXPECT_TRUE(dialog.findChild<QLineEdit*>("name")->isHidden());

    // The user's own gallery is empty so far.
    auto* folder = dialog.findChild<QComboBox*>("folder");
    ASSERT_TRUE(folder->isEnabled());
    folder->setCurrentIndex(1);
    EXPECT_EQ(List(dialog)->count(), 0);
    EXPECT_FALSE(dialog.findChild<QLabel*>("empty")->isHidden());
    // Back to the installed samples, since Red Lamp is looked up in the list next.
    folder->setCurrentIndex(0);

    EXPECT_TRUE(Run(dialog, [&] {
        Select(dialog, "Red Lamp");
        EXPECT_TRUE(Ok(dialog)->isEnabled());
        Ok(dialog)->click();
    }));
    std::string path;
    EXPECT_FALSE(dialog.GetSaveFilePath(path)) << "nothing to save in insert mode";
    CUnitMap handed;
    std::unique_ptr<CUnit> unit = dialog.GetCurUnit(&handed);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->GetTypeKey(), CUnitGroup::kTypeKey);
    EXPECT_EQ(unit->m_subUnits.size(), 3u);
}

TEST_F(DlgCustomGalleryTest, APictureDoubleClickedComesBackAsAPictureUnit)
{
    CDlgCustomGallery dialog;
    EXPECT_TRUE(Run(dialog, [&] {
        Select(dialog, "Arrow");
        // No OK click follows: the double click alone has to accept the dialog, which Run reports
        // as true.
        Q_EMIT List(dialog)->itemDoubleClicked(List(dialog)->currentItem());
    }));
    CUnitMap handed;
    std::unique_ptr<CUnit> unit = dialog.GetCurUnit(&handed);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->GetTypeKey(), CUnitMap::kTypeKey);
    EXPECT_EQ(unit->FieldRect(), QRect(0, 0, 48, 32));
    // The caller owns the result through a unique_ptr, so it must be a separate object; returning
    // the local map would delete a stack variable.
    EXPECT_NE(unit.get(), &handed);

    // Cancel gives nothing.
    CDlgCustomGallery cancelled;
    EXPECT_FALSE(Run(cancelled, [&] { cancelled.reject(); }));
    EXPECT_EQ(cancelled.GetCurUnit(&handed), nullptr);
}

TEST_F(DlgCustomGalleryTest, SaveAsksForAGoodNameAndBeforeReplacing)
{
    CDlgCustomGallery dialog;
    dialog.SetFunction(IGalleryDialog::kSave);
    EXPECT_EQ(dialog.windowTitle(), "Save to Gallery");
    auto* folder = dialog.findChild<QComboBox*>("folder");
    EXPECT_FALSE(folder->isEnabled());
    EXPECT_EQ(folder->currentIndex(), 1) << "units go to the user's gallery";
    auto* name = dialog.findChild<QLineEdit*>("name");
    EXPECT_FALSE(name->isHidden());
    EXPECT_FALSE(Ok(dialog)->isEnabled());

    // A name that would leave the folder, one longer than a name may be
    // (whole in the edit, not cut as it is typed) and one with half of a
    // surrogate pair are refused naming the field, and the dialog stays.
    EXPECT_TRUE(Run(dialog, [&] {
        const QString tooLong(70, QChar(0x6C34));
        const QString bad[] = {"../outside", tooLong, QString("pump") + QChar(0xDC00)};
        // Messages are cleared for each name, so the count of one belongs to the current refusal.
        for (const QString& text : bad) {
            messages.Clear();
            name->setText(text);
            EXPECT_EQ(name->text(), text);
            Ok(dialog)->click();
            EXPECT_TRUE(dialog.isVisible());
            ASSERT_EQ(messages.Calls().size(), 1u);
            EXPECT_TRUE(messages.Calls()[0].text.startsWith("Name: ")) << messages.Calls()[0].text.toStdString();
        }
        name->setText("My Lamp");
        Ok(dialog)->click();
    }));
    std::string path;
    ASSERT_TRUE(dialog.GetSaveFilePath(path));
    EXPECT_EQ(path, data.filePath("Gallery/My Lamp.dvt").toStdString());
    CUnitMap handed;
    EXPECT_EQ(dialog.GetCurUnit(&handed), nullptr) << "nothing to insert in save mode";

    // Once saved the name is taken: clicking the entry takes its name, and
    // replacing it asks first.
    CUnitFrame frame;
    // The dialog only supplied the path. The file is written here, before the next dialog is
    // built, so that its list has the entry.
    ASSERT_TRUE(DisplayApp().SaveUnitTemplateFile(path, frame));
    CDlgCustomGallery again;
    again.SetFunction(IGalleryDialog::kSave);
    ASSERT_EQ(Names(List(again)), QStringList{"My Lamp"});
    auto* againName = again.findChild<QLineEdit*>("name");
    messages.Clear();
    // Replies are used up in order: the first OK click gets No and stays open, the second gets Yes
    // and closes, which makes two recorded calls.
    messages.Reply(IDNO);
    messages.Reply(IDYES);
    EXPECT_TRUE(Run(again, [&] {
        Select(again, "My Lamp");
        EXPECT_EQ(againName->text(), "My Lamp");
        Ok(again)->click();
        EXPECT_TRUE(again.isVisible()) << "No keeps the dialog open";
        Ok(again)->click();
    }));
    ASSERT_EQ(messages.Calls().size(), 2u);
    EXPECT_TRUE(messages.Calls()[0].text.contains("My Lamp"));
    ASSERT_TRUE(again.GetSaveFilePath(path));
    EXPECT_EQ(path, data.filePath("Gallery/My Lamp.dvt").toStdString());
}

TEST_F(DlgCustomGalleryTest, TheLibraryMakesThisDialogOnceInstalled)
{
    EXPECT_EQ(CGalleryLibrary::CreateDialog(), nullptr);
    CDlgCustomGallery::Install();
    std::unique_ptr<IGalleryDialog> made = CGalleryLibrary::CreateDialog();
    EXPECT_NE(dynamic_cast<CDlgCustomGallery*>(made.get()), nullptr);
    // An empty factory undoes Install, so the null check at the start of this test also holds on a
    // repeated run.
    CGalleryLibrary::SetDialog({});
    EXPECT_EQ(CGalleryLibrary::CreateDialog(), nullptr);
}
