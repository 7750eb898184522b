// The kit's file choosers, driven in Qt's own dialog on a folder tree in the
// sandbox's drive C: the filter text, the folder each starts in, what comes
// back (the Windows form of the chosen path), cancelling, and one null-handle
// hook pair per dialog.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QClipboard>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cstdlib>
#include <string>
#include <vector>

#include "GDict.h"
#include "GDictIterator.h"
#include "GFileType.h"
#include "GPathName.h"
#include "GQStringSupport.h"
#include "GQUIFileChooser.h"
#include "GQUILayer.h"
#include "GString.h"
#include "GTable.h"
#include "KitRunTest.h"
#include "KitTestSupport.h"
#include "ModalDriver.h"
#include "TestScreenshot.h"

namespace {

using KitTest::HeardHooks;
using KitTest::HookLetters;

// Converts a path to its cross-platform string, so expectations compare forward-slash forms such
// as "C:/Docs/two.pdf".
std::string Portable(const GPathName& path)
{
    return GQStringSupport::ToQString(path.GetCrossPlatformString()).toStdString();
}

// Records a failure that names the class of whatever modal appeared, and returns null so the
// caller's ASSERT stops the step.
QFileDialog* AsFileDialog(QWidget* modal)
{
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    EXPECT_NE(dialog, nullptr) << (modal ? modal->metaObject()->className() : "none");
    return dialog;
}

// Finds the button with the accept role in the dialog's "buttonBox" child. Returns null if there
// is no such box or button.
QPushButton* AcceptButton(QFileDialog* dialog)
{
    auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    if (!buttons)
        return nullptr;
    for (QAbstractButton* button : buttons->buttons())
        if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
            return qobject_cast<QPushButton*>(button);
    return nullptr;
}

QLineEdit* NameEdit(QFileDialog* dialog)
{
    // Finds the dialog's file name field by its object name, "fileNameEdit".
    return dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

// Pastes the name into the dialog's name field and presses Return once the
// dialog takes it (its folder model fills on a thread of its own).
void TypeAndAccept(QFileDialog* dialog, const QString& text)
{
    ASSERT_NE(dialog, nullptr);
    QLineEdit* edit = NameEdit(dialog);
    ASSERT_NE(edit, nullptr);
    QPushButton* accept = AcceptButton(dialog);
    ASSERT_NE(accept, nullptr);
    // Ctrl+A selects any name already there, such as the save dialog's proposed name, so the paste
    // replaces it rather than adding to it.
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(edit->text(), text);
    // The accept button stays disabled until the dialog accepts the name. The wait gives up after
    // 5 seconds.
    EXPECT_TRUE(QTest::qWaitFor([accept] { return accept->isEnabled(); }, 5000))
        << "the dialog does not take " << text.toStdString();
    // An open completer popup would take the Return key instead of the name field.
    if (QCompleter* completer = edit->completer())
        completer->popup()->hide();
    QTest::keyClick(edit, Qt::Key_Return);
}

// Drive C holds Docs/one.txt, Docs/two.pdf and Docs/Sub; HOME is a folder of
// the sandbox with home.txt.
class GQUIFileChooserTest : public KitTest::RunningKitTest {
protected:
    // Builds the tree under STANDIN_ROOT, where drive_c backs the drive C paths used below. HOME
    // is pointed at the sandbox folder so a dialog with no start folder opens there.
    void SetUp() override
    {
        KitTest::RunningKitTest::SetUp();
        const QString root = QString::fromLocal8Bit(qgetenv("STANDIN_ROOT"));
        mDocs = root + "/drive_c/Docs";
        mHome = root + "/home";
        ASSERT_TRUE(QDir().mkpath(mDocs + "/Sub"));
        ASSERT_TRUE(QDir().mkpath(mHome));
        // Each file is created empty: opening it for writing is enough.
        for (const QString& file : {mDocs + "/one.txt", mDocs + "/two.pdf", mHome + "/home.txt"}) {
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        }
        // Keeps the old HOME so TearDown can restore it for later tests.
        mOldHome = qgetenv("HOME");
        qputenv("HOME", mHome.toLocal8Bit());
    }

    void TearDown() override
    {
        qputenv("HOME", mOldHome);
        KitTest::RunningKitTest::TearDown();
    }

    QString mDocs;
    QString mHome;
    QByteArray mOldHome;
};

TEST_F(GQUIFileChooserTest, TheFilterGroupsExtensionsByDescriptor)
{
    const GFileType* pdf = GFileType::AddFileType(GString("PDF"), GString("pdf"), GBuffer("CARO"),
                                                  GBuffer("PDF "), 9001);
    const GFileType* tif = GFileType::AddFileType(GString("TIFF image"), GString("tif"),
                                                  GBuffer("????"), GBuffer("TIFF"), 9002);
    const GFileType* tiff = GFileType::AddFileType(GString("TIFF image"), GString("tiff"),
                                                   GBuffer("????"), GBuffer("TIFF"), 9003);
    // Cases: no types gives only the catch-all filter. Extensions that share a descriptor join one
    // entry, separated by spaces. A repeated type repeats its extension.
    struct {
        std::vector<const GFileType*> types;
        const char* filter;
    } const cases[] = {
        {{}, "All Files(*.*)"},
        {{pdf}, "PDF (*.pdf);;All Files(*.*)"},
        {{tif, tiff}, "TIFF image (*.tif *.tiff);;All Files(*.*)"},
        {{tif, tiff, tif}, "TIFF image (*.tif *.tiff *.tif);;All Files(*.*)"},
    };
    for (const auto& c : cases) {
        GTable<const GFileType*> types;
        for (const GFileType* type : c.types)
            types.Append(type);
        // The "stale" text shows that BuildFilter replaces the string rather than appending to it.
        QString filter = QStringLiteral("stale");
        GQUIFileChooser::BuildFilter(types, filter);
        EXPECT_EQ(filter.toStdString(), c.filter);
    }
}

// Two descriptors come out in the order of a dictionary keyed by them: a
// pair whose order there differs from the table's shows it.
TEST_F(GQUIFileChooserTest, DescriptorsComeInTheDictionarysOrder)
{
    GTable<GString> names;
    for (const char* name : {"Alpha", "Beta", "Gamma", "Delta", "Epsilon", "Zeta", "Eta", "Theta"})
        names.Append(GString(name));
    GString first;
    GString second;
    // Tries every ordered pair of names until one is found that the dictionary iterates in the
    // opposite order from the table.
    for (int32_t i = 0; i < names.GetCount() && first.IsEmpty(); ++i)
        for (int32_t j = 0; j < names.GetCount() && first.IsEmpty(); ++j) {
            if (i == j)
                continue;
            GDict<GString, GString> order;
            order.Set(names[i], GString());
            order.Set(names[j], GString());
            GDictIterator<GString, GString> it(order);
            GString key;
            GString value;
            it.GetNext(key, value);
            if (key == names[j]) {  // the second of the table comes first
                first = names[i];
                second = names[j];
            }
        }
    // If no pair shows a different order, the test cannot tell the two orders apart.
    ASSERT_FALSE(first.IsEmpty()) << "every pair keeps the table's order";
    GTable<const GFileType*> types;
    types.Append(GFileType::AddFileType(first, GString("aa"), GBuffer("????"), GBuffer("AAAA"), 9010));
    types.Append(GFileType::AddFileType(second, GString("bb"), GBuffer("????"), GBuffer("BBBB"), 9011));
    QString filter;
    GQUIFileChooser::BuildFilter(types, filter);
    const QString a = GQStringSupport::ToQString(first) + " (*.aa)";
    const QString b = GQStringSupport::ToQString(second) + " (*.bb)";
    // The second type's entry comes first because the dictionary yields its descriptor first. "All
    // Files" stays last.
    EXPECT_EQ(filter, b + ";;" + a + ";;All Files(*.*)");
}

TEST_F(GQUIFileChooserTest, AFileChosenOnDriveCComesBackInItsWindowsForm)
{
    // The host window is static so the captureless provider lambda can return it.
    static HWND host = KitTest::MakeHostWindow();
    GQUILayer::SetHostWindowProvider([] { return host; });
    const GFileType* pdf = GFileType::AddFileType(GString("PDF"), GString("pdf"), GBuffer("CARO"),
                                                  GBuffer("PDF "), 9001);
    ModalDriver driver;
    driver.Then([&](QWidget* modal) {
        QFileDialog* dialog = AsFileDialog(modal);
        ASSERT_NE(dialog, nullptr);
        // Only the "b" hook has been heard while the dialog is open. The "e" hook follows after it
        // closes.
        EXPECT_EQ(HookLetters(), "b");
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Open a PDF"));
        // The start folder "C:/Docs" opens the sandbox's drive_c/Docs folder.
        EXPECT_EQ(dialog->directory().absolutePath(), mDocs);
        EXPECT_EQ(dialog->nameFilters(), (QStringList{"PDF (*.pdf)", "All Files(*.*)"}));
        EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
        EXPECT_EQ(dialog->parentWidget(), GQUILayer::GetHostParentWidget());
        EXPECT_FALSE(SaveScreenshot(dialog, QStringLiteral("open")).isEmpty());
        TypeAndAccept(dialog, QStringLiteral("two.pdf"));
    });
    // The preset path is replaced by the chosen file.
    GPathName path("C:/old.pdf");
    EXPECT_TRUE(GQUIFileChooser::ChooseOpenFile(path, GString("Open a PDF"), pdf,
                                                GPathName("C:/Docs")));
    EXPECT_EQ(Portable(path), "C:/Docs/two.pdf");
    EXPECT_EQ(HookLetters(), "be");
    EXPECT_EQ(HeardHooks()[0].window, nullptr);
    EXPECT_EQ(HeardHooks()[1].window, nullptr);
}

TEST_F(GQUIFileChooserTest, SeveralFilesAreAppendedInTheDialogsOrder)
{
    QStringList offered;
    ModalDriver driver;
    driver.Then([&](QWidget* modal) {
        QFileDialog* dialog = AsFileDialog(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles);
        EXPECT_EQ(dialog->directory().absolutePath(), mHome) << "no start: the home folder";
        // With no start folder, the dialog opened in HOME, so it is moved to Docs before files are
        // picked.
        dialog->setDirectory(mDocs);
        // The typed names' order holds until the folder model has listed the
        // folder; after that the dialog answers with the rows it selected.
        // Let it list the folder first, so the answer cannot change between
        // the two, and take the answer the dialog gives on accepting.
        auto* model = dialog->findChild<QFileSystemModel*>();
        ASSERT_NE(model, nullptr);
        // The three rows are one.txt, two.pdf and Sub.
        ASSERT_TRUE(QTest::qWaitFor([&] { return model->rowCount(model->index(mDocs)) == 3; }, 5000));
        QObject::connect(dialog, &QFileDialog::filesSelected,
                         [&offered](const QStringList& files) { offered = files; });
        QLineEdit* edit = NameEdit(dialog);
        ASSERT_NE(edit, nullptr);
        // Quoted, space-separated names select several files in one entry.
        QGuiApplication::clipboard()->setText(QStringLiteral("\"two.pdf\" \"one.txt\""));
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        QPushButton* accept = AcceptButton(dialog);
        EXPECT_TRUE(QTest::qWaitFor([accept] { return accept->isEnabled(); }, 5000));
        if (QCompleter* completer = edit->completer())
            completer->popup()->hide();
        QTest::keyClick(edit, Qt::Key_Return);
    });
    GTable<GPathName> paths;
    // The entry already in the table is kept, and the chosen files are appended after it.
    paths.Append(GPathName("C:/kept/first.txt"));
    EXPECT_TRUE(GQUIFileChooser::ChooseOpenFiles(paths, GString("Open files"),
                                                 static_cast<const GFileType*>(nullptr)));
    ASSERT_EQ(offered.size(), 2);
    ASSERT_EQ(paths.GetCount(), 3);
    EXPECT_EQ(Portable(paths[0]), "C:/kept/first.txt");
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(Portable(paths[i + 1]), "C:/Docs/" + QFileInfo(offered[i]).fileName().toStdString());
    EXPECT_EQ(HookLetters(), "be");
}

TEST_F(GQUIFileChooserTest, CancellingKeepsOrEmptiesAsEachChooserDoes)
{
    ModalDriver driver;
    // Five Escape presses are queued, one for each chooser call below.
    for (int i = 0; i < 5; ++i)
        driver.Then([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    GPathName path("C:/old.txt");
    GTable<const GFileType*> none;
    // An empty type table and an empty start folder.
    EXPECT_FALSE(GQUIFileChooser::ChooseOpenFile(path, GString("Open"), none, GPathName()));
    EXPECT_EQ(Portable(path), "C:/old.txt") << "the open chooser keeps its path";
    GTable<GPathName> paths;
    paths.Append(GPathName("C:/kept.txt"));
    EXPECT_FALSE(GQUIFileChooser::ChooseOpenFiles(paths, GString("Open"), none));
    EXPECT_EQ(paths.GetCount(), 1);
    // ChooseSaveFile is given a name ("x.pdf") and no start folder here.
    EXPECT_FALSE(GQUIFileChooser::ChooseSaveFile(path, GString("Save"), GString("x.pdf"), nullptr));
    EXPECT_TRUE(path.IsEmpty()) << "the save chooser empties its path";
    GPathName folder("C:/Docs");
    EXPECT_FALSE(GQUIFileChooser::ChooseFolder(folder, GString("Folder"), GPathName("C:/Docs")));
    EXPECT_TRUE(folder.IsEmpty()) << "the folder chooser with a start empties its folder";
    folder = GPathName("C:/Docs");
    // The overload taking options (0 here) instead of a start folder.
    EXPECT_FALSE(GQUIFileChooser::ChooseFolder(folder, GString("Folder"), 0));
    EXPECT_EQ(Portable(folder), "C:/Docs") << "the folder chooser with options keeps it";
    // Each of the five dialogs adds one "be" pair of hooks, and every hook call carries a null
    // window.
    EXPECT_EQ(HookLetters(), "bebebebebe");
    for (const KitTest::HookCall& call : HeardHooks())
        EXPECT_EQ(call.window, nullptr);
}

// A slash in the proposed name is replaced by a dash: "a/b.pdf" is offered as "a-b.pdf" in the
// start folder.
TEST_F(GQUIFileChooserTest, TheSaveChooserProposesTheNameWithoutSubfolders)
{
    ModalDriver driver;
    driver
        .Then([&](QWidget* modal) {
            QFileDialog* dialog = AsFileDialog(modal);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
            EXPECT_EQ(dialog->directory().absolutePath(), mDocs);
            EXPECT_EQ(NameEdit(dialog)->text(), QStringLiteral("a-b.pdf"));
            EXPECT_FALSE(SaveScreenshot(dialog, QStringLiteral("save")).isEmpty());
            TypeAndAccept(dialog, QStringLiteral("a-b.pdf"));
        })
        .Then([&](QWidget* modal) {
            QFileDialog* dialog = AsFileDialog(modal);
            ASSERT_NE(dialog, nullptr);
            // With a null start, the save dialog opens in HOME.
            EXPECT_EQ(dialog->directory().absolutePath(), mHome);
            EXPECT_EQ(NameEdit(dialog)->text(), QStringLiteral("report.pdf"));
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
    GPathName path;
    EXPECT_TRUE(GQUIFileChooser::ChooseSaveFile(path, GString("Save"), GString("a/b.pdf"),
                                                GPathName("C:/Docs"), nullptr));
    EXPECT_EQ(Portable(path), "C:/Docs/a-b.pdf");
    // The second save dialog is cancelled, so this call returns false.
    EXPECT_FALSE(GQUIFileChooser::ChooseSaveFile(path, GString("Save"), GString("report.pdf"),
                                                 nullptr));
    EXPECT_EQ(HookLetters(), "bebe");
}

TEST_F(GQUIFileChooserTest, AFolderIsChosenFromItsStartOrTheHomeFolder)
{
    ModalDriver driver;
    driver
        .Then([&](QWidget* modal) {
            QFileDialog* dialog = AsFileDialog(modal);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->directory().absolutePath(), mDocs);
            // Given a start folder, the folder chooser shows folders only.
            EXPECT_TRUE(dialog->testOption(QFileDialog::ShowDirsOnly));
            EXPECT_FALSE(SaveScreenshot(dialog, QStringLiteral("folder")).isEmpty());
            TypeAndAccept(dialog, QStringLiteral("Sub"));
        })
        .Then([&](QWidget* modal) {
            QFileDialog* dialog = AsFileDialog(modal);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->directory().absolutePath(), mHome);
            // The options overload with 0 does not set ShowDirsOnly, so files are listed too.
            EXPECT_FALSE(dialog->testOption(QFileDialog::ShowDirsOnly));
            dialog->setDirectory(mDocs);
            TypeAndAccept(dialog, QStringLiteral("Sub"));
        });
    GPathName folder;
    EXPECT_TRUE(GQUIFileChooser::ChooseFolder(folder, GString("Folder"), GPathName("C:/Docs")));
    EXPECT_EQ(Portable(folder), "C:/Docs/Sub");
    // The folder already holds "C:/Docs/Sub" from the first choice, and choosing Sub again gives
    // the same path.
    EXPECT_TRUE(GQUIFileChooser::ChooseFolder(folder, GString("Folder"), 0));
    EXPECT_EQ(Portable(folder), "C:/Docs/Sub");
}

TEST_F(GQUIFileChooserTest, NamesAndNativePaths)
{
    // A name has an extension only when a dot has text both before and after it: ".profile" and
    // "report." do not count.
    EXPECT_TRUE(GQUIFileChooser::HasExtension(GString("report.pdf")));
    EXPECT_FALSE(GQUIFileChooser::HasExtension(GString("report")));
    EXPECT_FALSE(GQUIFileChooser::HasExtension(GString(".profile")));
    EXPECT_FALSE(GQUIFileChooser::HasExtension(GString("report.")));
    GPathName path;
    // SetNativePath takes a backslash Windows path and stores it so it comes back in forward-slash
    // form.
    GQUIFileChooser::SetNativePath(GString("C:\\Docs\\one.txt"), path);
    EXPECT_EQ(Portable(path), "C:/Docs/one.txt");
}

}  // namespace
