/*
 * Loads the installed English resources and checks that the menus, toolbars and texts asked for by
 * number are there, then gives the loader missing and damaged files. Load reads Strings.ini,
 * Menus.txt and ToolBars.txt from one folder and takes them over only if all three are good, so a
 * failed load leaves the earlier folder and texts in place. SetCurrent chooses the library that
 * the static LoadString reads; while none is set, texts come back empty.
 */
#include "inhouse/LanguageLibrary.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <set>

namespace {

// Points into the source tree through a macro the build has to define, so the tests read the
// installed texts themselves and not a copy.
const std::string kEnglish = std::string(KORVINEL_SOURCE_INSTALL_DIR) + "/English";

// Opening for writing empties an existing file, so a test can overwrite one file several times. A
// failed ASSERT leaves just this helper: the test is marked as failed, but its caller runs on.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(LanguageLibrary, InstalledEnglishHoldsTheShellsResources)
{
    CLanguageLibrary library;
    std::string error;
    ASSERT_TRUE(library.Load(kEnglish, &error)) << error;

    // The two main menus: without a project only what needs none.
    const SMenuItem* none = library.Menu(127);
    const SMenuItem* project = library.Menu(129);
    // Stops the test here, since both pointers are followed below.
    ASSERT_TRUE(none && project);
    for (unsigned id : {57600u, 57601u, 57664u, 57665u})
        EXPECT_TRUE(none->FindCommand(id)) << id;
    for (unsigned id : {57603u, 32848u, 32846u, 32905u, 32878u})
        EXPECT_FALSE(none->FindCommand(id)) << id;
    for (unsigned id : {57600u, 57601u, 57603u, 32848u, 32846u, 32905u, 32874u, 32878u, 33027u, 32798u, 57664u})
        EXPECT_TRUE(project->FindCommand(id)) << id;
    for (unsigned id : {371u, 132u, 168u})
        EXPECT_TRUE(library.Menu(id)) << id;
    // The tree's context menu has its six sub-menus; the screen's two.
    EXPECT_EQ(library.Menu(132)->children.size(), 6u);
    EXPECT_EQ(library.Menu(168)->children.size(), 2u);
    // Paste sits at position 1 of the folders' sub-menu.
    EXPECT_EQ(library.Menu(132)->children[1].children.at(1).id, 32914u);

    // Every toolbar of the main frame, with the buttons a panel may hide.
    for (unsigned id : {127u, 194u, 9023u, 244u, 307u, 9043u, 250u, 239u, 242u, 295u, 9025u, 9112u, 286u})
        EXPECT_TRUE(library.ToolBar(id)) << id;
    for (unsigned id : {32923u, 32917u, 32896u, 32971u, 32956u, 33002u, 32782u})
        EXPECT_TRUE(library.ToolBar(244)->HasCommand(id)) << id;
    for (unsigned id : {32847u, 32868u, 32921u, 33028u, 32933u})
        EXPECT_TRUE(library.ToolBar(307)->HasCommand(id)) << id;
    EXPECT_TRUE(library.ToolBar(194)->HasCommand(32865));
    EXPECT_TRUE(library.ToolBar(9023)->HasCommand(32795));

    // Texts the shell names by id.
    for (unsigned id : {1u, 2u, 3u, 195u, 270u, 399u, 401u, 402u, 57610u, 57611u, 57612u, 57613u, 57855u, 57856u,
                        57857u, 57858u, 57859u, 57860u, 57861u, 57862u, 57863u, 57864u, 57865u, 57866u, 57867u,
                        57868u, 57869u, 57870u, 57871u, 57890u, 57891u, 57917u, 57919u, 57955u, 58038u, 58039u,
                        58040u, 58085u, 58086u, 58087u, 58090u, 58113u, 58114u, 58121u, 58122u})
        EXPECT_FALSE(library.String(id).isEmpty()) << id;
    // The blank at the end belongs to the text, so a reader that trimmed values would fail here.
    EXPECT_EQ(library.String(195), "About ");
    // Real line breaks at the start show that the escapes in Strings.ini have been decoded.
    EXPECT_TRUE(library.String(57867).startsWith("\n\n"));
    EXPECT_TRUE(library.String(57866).contains("%s"));
    // An unknown number gives an empty text and no error, which is why the loop above has to test
    // for empty ones.
    EXPECT_TRUE(library.String(999999).isEmpty());
}

TEST(LanguageLibrary, MenuCaptionsOfOnePopupHaveDistinctMnemonics)
{
    CLanguageLibrary library;
    ASSERT_TRUE(library.Load(kEnglish));
    // Two entries of one menu with the same mnemonic make the letter
    // ambiguous; no menu of the shell has that.
    for (unsigned id : {127u, 129u, 371u, 132u, 168u}) {
        // Each popup gets a set of its own, because a letter needs to be unique only among entries
        // shown together. A sub-menu inside a popup counts with its caption; its own entries are
        // not visited.
        for (const SMenuItem& popup : library.Menu(id)->children) {
            std::set<QChar> seen;
            for (const SMenuItem& entry : popup.children) {
                const qsizetype amp = entry.text.indexOf('&');
                // Without an ampersand, or with one as the last character, the entry has no
                // mnemonic.
                if (amp < 0 || amp + 1 >= entry.text.size())
                    continue;
                // Upper and lower case count as the same key, so "&Save" and "re&set" would clash
                // on s.
                const QChar key = entry.text[amp + 1].toLower();
                EXPECT_TRUE(seen.insert(key).second) << id << " " << popup.text.toStdString() << " "
                                                     << entry.text.toStdString();
            }
        }
    }
}

TEST(LanguageLibrary, MissingFolderOrFileGivesAMessageAndKeepsTheLibrary)
{
    CLanguageLibrary library;
    ASSERT_TRUE(library.Load(kEnglish));

    std::string error;
    EXPECT_FALSE(library.Load("/no/such/program/German", &error));
    EXPECT_NE(error.find("/no/such/program/German"), std::string::npos);
    EXPECT_NE(error.find("missing"), std::string::npos);
    EXPECT_EQ(library.Folder(), kEnglish);
    EXPECT_FALSE(library.String(57610).isEmpty());

    QTemporaryDir dir;
    const QString folder = dir.path();
    // Each file missing in turn.
    const char* files[] = {"Strings.ini", "Menus.txt", "ToolBars.txt"};
    // Each round removes all three files and writes two of them again, so the file missing in the
    // round before is back and exactly one is absent.
    for (int missing = 0; missing < 3; ++missing) {
        for (int i = 0; i < 3; ++i) {
            QFile::remove(folder + "/" + files[i]);
            if (i != missing)
                WriteFile(folder + "/" + files[i], i == 0 ? "[Strings]\n1=x\n" : "");
        }
        SCOPED_TRACE(files[missing]);
        EXPECT_FALSE(library.Load(folder.toStdString(), &error));
        EXPECT_NE(error.find(files[missing]), std::string::npos) << error;
    }
    EXPECT_EQ(library.Folder(), kEnglish);
}

TEST(LanguageLibrary, DamagedFilesAreRefused)
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    WriteFile(folder + "/Menus.txt", "MENU 1\nEND\n");
    // Both scripts are well formed by themselves. The clash appears only when they are taken
    // together, so menu numbers have to be unique across the two files.
    WriteFile(folder + "/ToolBars.txt", "MENU 1\nEND\n");
    WriteFile(folder + "/Strings.ini", "[Strings]\n1=one\n");
    CLanguageLibrary library;
    std::string error;
    EXPECT_FALSE(library.Load(folder.toStdString(), &error));
    EXPECT_NE(error.find("Menu 1 is defined twice"), std::string::npos) << error;

    WriteFile(folder + "/ToolBars.txt", "TOOLBAR 1\n BUTTON 5\n");
    EXPECT_FALSE(library.Load(folder.toStdString(), &error));
    EXPECT_NE(error.find("ToolBars.txt, line 3"), std::string::npos) << error;

    WriteFile(folder + "/ToolBars.txt", "");
    // The toolbars were emptied first, which leaves the key that is not a number as the only
    // fault.
    WriteFile(folder + "/Strings.ini", "[Strings]\nabc=one\n");
    EXPECT_FALSE(library.Load(folder.toStdString(), &error));
    EXPECT_NE(error.find("\"abc\""), std::string::npos) << error;

    // In the file itself the second text reads a\nb\tc\\d\x. Quotes keep the outer blanks of text
    // 7. The escapes for line break, tab and backslash are decoded, while the unknown \x stays as
    // its two characters; a resource script with an unknown escape is refused instead.
    WriteFile(folder + "/Strings.ini", "[Strings]\n7=\"  two words \"\n8=a\\nb\\tc\\\\d\\x\n");
    ASSERT_TRUE(library.Load(folder.toStdString(), &error)) << error;
    EXPECT_EQ(library.String(7), "  two words ");
    EXPECT_EQ(library.String(8), "a\nb\tc\\d\\x");
}

TEST(LanguageLibrary, CurrentLibraryServesLoadString)
{
    CLanguageLibrary library;
    ASSERT_TRUE(library.Load(kEnglish));
    // Loading a library does not make it the current one, so the static call still finds nothing.
    EXPECT_TRUE(CLanguageLibrary::LoadString(57610).isEmpty());
    // SetCurrent hands back the library that was set before. It has to be restored before the test
    // ends, because the local library is destroyed then and the current pointer would be left
    // dangling.
    const CLanguageLibrary* previous = CLanguageLibrary::SetCurrent(&library);
    EXPECT_EQ(CLanguageLibrary::LoadString(57610), "Screens");
    CLanguageLibrary::SetCurrent(previous);
    EXPECT_TRUE(CLanguageLibrary::LoadString(57610).isEmpty());
}

} // namespace

// Every text the transfer layer shows by number is in the installed English
// texts, so no status line or result box of a download comes up empty.
TEST(LanguageLibrary, InstalledEnglishHoldsTheTransferTexts)
{
    CLanguageLibrary library;
    std::string error;
    ASSERT_TRUE(library.Load(kEnglish, &error)) << error;
    for (unsigned id : {386u, 57711u, 57712u, 57713u, 57714u, 57715u, 57718u, 57719u, 57720u, 57721u, 57722u,
                        57723u, 57724u, 57725u, 57726u, 57727u, 57728u, 57729u, 57730u, 57851u, 58017u, 58041u,
                        58096u, 58097u})
        EXPECT_FALSE(library.String(id).isEmpty()) << id;
    // Texts that the program continues keep their blanks.
    EXPECT_TRUE(library.String(57719).endsWith(' '));
    EXPECT_TRUE(library.String(57722).startsWith(' '));
}
