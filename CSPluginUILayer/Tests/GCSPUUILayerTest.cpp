/*
 * Tests the plug-in's UI layer: nested Initialize and Finalize counts, the GCSPUUserMessage
 * instance it puts in place of the framework's default, and its message boxes. The boxes are
 * answered one at a time by a ModalDriver. Further tests cover how the Qt and plug-in catalogues
 * in the strings folder combine with the language tag, and how a German string file replaces the
 * pool's texts. Each test starts with the core running and a fresh strings folder, and ends by
 * stopping every layer start that is left, then the core.
 */
#include "GCSPUUILayer.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <typeinfo>

#include "GBasicFrameworkCoreLayer.h"
#include "GCSPULanguages.h"
#include "GCSPUUserMessage.h"
#include "GQUILayer.h"
#include "GStringPool.h"
#include "GVPTSupportLayer.h"
#include "GZUSPDFSettingsAdjWdt.h"
#include "ModalDriver.h"
#include "PluginUITestSupport.h"

using namespace PluginUITests;
using ExportTests::Utf8Of;

namespace {

class UILayerTest : public ::testing::Test {
protected:
    // The test's own core start lets it name paths before the layer starts.
    void SetUp() override
    {
        ASSERT_TRUE(GBasicFrameworkCoreLayer::Initialize());
        // Each test copies its catalogues or string files into this POSIX path before it starts
        // the layer.
        mStrings = MakeStringsFolder();
    }
    void TearDown() override
    {
        // A test that stopped at a failed assertion can leave the layer nested; stopping until the
        // count is zero keeps the next test from starting inside an old start.
        while (GCSPUUILayer::GetInitializeCount() > 0)
            GCSPUUILayer::Finalize();
        // The core goes last, after every layer start on top of it is undone.
        GBasicFrameworkCoreLayer::Finalize();
    }
    std::string mStrings;
};

// The lookup goes through whatever translators are installed at the moment of the call, so the
// same call answers German while the layer runs and the source text after Finalize.
QString Translated(const char* context, const char* text)
{
    return QCoreApplication::translate(context, text);
}

// What one box showed.
struct Box {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QPushButton* defaultButton = nullptr;
    QWidget* parent = nullptr;
};

// Copies what a QMessageBox shows; any other widget records a test failure and returns a Box with
// no icon and null pointers.
Box Read(QWidget* modal)
{
    Box box;
    QMessageBox* message = qobject_cast<QMessageBox*>(modal);
    if (!message) {
        ADD_FAILURE() << "not a message box";
        return box;
    }
    box.title = message->windowTitle();
    box.text = message->text();
    box.icon = message->icon();
    box.buttons = message->standardButtons();
    box.defaultButton = message->defaultButton();
    box.parent = message->parentWidget();
    return box;
}

}  // namespace

TEST_F(UILayerTest, StartsInOrderAndNests)
{
    ASSERT_TRUE(GCSPUUILayer::Initialize());
    EXPECT_EQ(GCSPUUILayer::GetInitializeCount(), 1);
    EXPECT_EQ(GVPTSupportLayer::GetInitializeCount(), 1);
    // While the layer runs, the shared GUserMessage instance must be the layer's subclass.
    EXPECT_NE(dynamic_cast<const GCSPUUserMessage*>(&GUserMessage::GetInstance()), nullptr);

    // A second start only counts; its finish keeps everything running.
    ASSERT_TRUE(GCSPUUILayer::Initialize());
    EXPECT_EQ(GCSPUUILayer::GetInitializeCount(), 2);
    // Only the outermost start starts the support layer, so its count stays at 1.
    EXPECT_EQ(GVPTSupportLayer::GetInitializeCount(), 1);
    GCSPUUILayer::Finalize();
    EXPECT_EQ(GCSPUUILayer::GetInitializeCount(), 1);
    EXPECT_EQ(GVPTSupportLayer::GetInitializeCount(), 1);
    EXPECT_NE(dynamic_cast<const GCSPUUserMessage*>(&GUserMessage::GetInstance()), nullptr);

    GCSPUUILayer::Finalize();
    EXPECT_EQ(GCSPUUILayer::GetInitializeCount(), 0);
    EXPECT_EQ(GVPTSupportLayer::GetInitializeCount(), 0);
    // The next instance is the framework's default again.
    EXPECT_EQ(typeid(GUserMessage::GetInstance()), typeid(GUserMessage));
    // A Finalize with the count already at zero leaves it at zero instead of going negative.
    GCSPUUILayer::Finalize();
    EXPECT_EQ(GCSPUUILayer::GetInitializeCount(), 0);
}

TEST_F(UILayerTest, MessageBoxes)
{
    ASSERT_TRUE(GCSPUUILayer::Initialize());
    // The provider hands out a native window, and GetHostParentWidget turns it into the QWidget
    // that every box below must have as its parent.
    GQUILayer::SetHostWindowProvider([] { return MakeHostWindow(); });
    QWidget* host = GQUILayer::GetHostParentWidget();
    ASSERT_NE(host, nullptr);
    const GUserMessage& messages = GUserMessage::GetInstance();

    std::vector<Box> shown;
    // The outer lambda fixes the button, and the inner one records the box and then clicks that
    // standard button. Both capture shown by reference, so the records land in this test's vector.
    auto press = [&shown](QMessageBox::StandardButton button) {
        return [&shown, button](QWidget* modal) {
            shown.push_back(Read(modal));
            QTest::mouseClick(qobject_cast<QMessageBox*>(modal)->button(button), Qt::LeftButton);
        };
    };
    ModalDriver driver;
    // The handlers are used in order, one for each modal that opens: info, error, a warning
    // answered with Ok, one with Cancel and one with Escape.
    driver.Then(press(QMessageBox::Ok))
        .Then(press(QMessageBox::Ok))
        .Then(press(QMessageBox::Ok))
        .Then(press(QMessageBox::Cancel))
        .Then([&shown](QWidget* modal) {
            shown.push_back(Read(modal));
            QTest::keyClick(modal, Qt::Key_Escape);
        });
    messages.ShowInfoMessage(GString("Info title"), GString("Info text"));
    // The box is expected to show "\r\n" as a single "\n" (see the expected table).
    messages.ShowErrorMessage(GString("Error title"), GString("Error\r\ntext"));
    EXPECT_EQ(messages.ShowWarningMessage(GString("Warning title"), GString("Warning text")), GUserMessage::cOK);
    EXPECT_EQ(messages.ShowWarningMessage(GString("Warning title"), GString("Warning text")), GUserMessage::cCancel);
    // Escape on a box that has a Cancel button must answer the same as clicking Cancel.
    EXPECT_EQ(messages.ShowWarningMessage(GString("Warning title"), GString("Warning text")), GUserMessage::cCancel);
    // Finished means all five handlers were used, so no box went unanswered.
    EXPECT_TRUE(driver.Finished());
    ASSERT_EQ(shown.size(), 5u);

    const struct {
        const char* title;
        const char* text;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
    } expected[] = {
        {"Info title", "Info text", QMessageBox::Information, QMessageBox::Ok},
        {"Error title", "Error\ntext", QMessageBox::Critical, QMessageBox::Ok},
        {"Warning title", "Warning text", QMessageBox::Warning, QMessageBox::Ok | QMessageBox::Cancel},
    };
    for (size_t i = 0; i < shown.size(); ++i) {
        // The three warnings all check against the warning row: for i = 4, min(4, 2) = 2 picks
        // expected[2].
        const auto& e = expected[std::min<size_t>(i, 2)];
        EXPECT_EQ(shown[i].title, e.title) << i;
        EXPECT_EQ(shown[i].text, e.text) << i;
        EXPECT_EQ(shown[i].icon, e.icon) << i;
        EXPECT_EQ(shown[i].buttons, e.buttons) << i;
        EXPECT_EQ(shown[i].parent, host) << i;
    }
    // Clearing the provider keeps later tests from creating host windows.
    GQUILayer::SetHostWindowProvider(nullptr);
}

TEST_F(UILayerTest, GermanWithBothCatalogues)
{
    CopyCatalogue(mStrings, "qt_deDE.qm");
    CopyCatalogue(mStrings, "Plugin_deDE.qm");
    LanguageScope german("de-DE");
    ASSERT_TRUE(GCSPUUILayer::Initialize());
    EXPECT_EQ(Translated("QObject", "Export to Ostrane"), "Export nach Ostrane");
    EXPECT_EQ(Translated("QObject", "Export to Ostrane..."), "Export nach Ostrane...");
    // The QPlatformTheme context comes from the Qt catalogue, and the QObject texts come from the
    // plug-in's catalogue.
    EXPECT_EQ(Translated("QPlatformTheme", "Cancel"), "Abbrechen");
    {
        // The pane is built while the layer runs, so its check box texts are checked as translated
        // at construction.
        GZUSPDFSettingsAdjWdt pane(nullptr);
        bool found = false;
        for (QCheckBox* box : pane.findChildren<QCheckBox*>())
            found = found || box->text() == "Anschnitt:";
        EXPECT_TRUE(found);
    }
    // Without a German string file the pool has no German table and stays
    // English.
    GString language;
    // The string pool's language does not follow the Qt catalogues; it changes only with a string
    // file.
    GStringPool::GetLanguage(language);
    EXPECT_EQ(Utf8Of(language), "enUS");
    EXPECT_EQ(Utf8Of(GStringPool::GetString(30060014)), "Export to Ostrane error");

    // The finish removes both translators.
    GCSPUUILayer::Finalize();
    EXPECT_EQ(Translated("QObject", "Export to Ostrane"), "Export to Ostrane");
    EXPECT_EQ(Translated("QPlatformTheme", "Cancel"), "Cancel");
}

TEST_F(UILayerTest, CataloguesThatAreNotUsed)
{
    const struct {
        bool qt, plugin;
        const char* tag;
        const char* expected;
    } cases[] = {
        // The plug-in's catalogue only counts beside Qt's.
        {false, true, "de-DE", "Export to Ostrane"},
        {true, false, "de-DE", "Export to Ostrane"},
        // A language outside the table is English.
        {true, true, "sv-SE", "Export to Ostrane"},
        {true, true, "de-DE", "Export nach Ostrane"},
    };
    // Each case clears the folder, copies its subset of catalogues, starts the layer under its tag
    // and stops it again. Only both catalogues under de-DE give the German text.
    for (const auto& c : cases) {
        std::filesystem::remove_all(mStrings);
        std::filesystem::create_directories(mStrings);
        if (c.qt)
            CopyCatalogue(mStrings, "qt_deDE.qm");
        if (c.plugin)
            CopyCatalogue(mStrings, "Plugin_deDE.qm");
        LanguageScope language(c.tag);
        ASSERT_TRUE(GCSPUUILayer::Initialize());
        EXPECT_EQ(Translated("QObject", "Export to Ostrane"), c.expected) << c.tag << c.qt << c.plugin;
        // With only Qt's catalogue, Qt's own texts are still German even though the plug-in's
        // texts stay English.
        if (c.qt && !c.plugin && std::string(c.tag) == "de-DE") {
            EXPECT_EQ(Translated("QPlatformTheme", "Cancel"), "Abbrechen");
        }
        // For a tag outside the table, both the UI language and Qt's texts fall back to English.
        if (std::string(c.tag) == "sv-SE") {
            EXPECT_EQ(Utf8Of(GetUILanguage()), "enUS");
            EXPECT_EQ(Translated("QPlatformTheme", "Cancel"), "Cancel");
        }
        // The count returns to zero, so the next case's Initialize is again the first start.
        GCSPUUILayer::Finalize();
    }
}

TEST_F(UILayerTest, GermanStringFileOverridesTheBuiltInTexts)
{
    // Only the string file is copied, with no catalogues, so this test checks the pool alone.
    CopyStringFile(mStrings, "CSPdeDE.lng");
    LanguageScope german("de-DE");
    ASSERT_TRUE(GCSPUUILayer::Initialize());
    // A lookup by id alone now answers the German text.
    EXPECT_EQ(Utf8Of(GStringPool::GetString(30060014)), "Fehler beim Export nach Ostrane");
    EXPECT_EQ(Utf8Of(GStringPool::GetString(30060011)),
              "Schrift fehlt! Korrigieren Sie die folgende Schrift und versuchen Sie es erneut:");
    // The expected text is written as UTF-8 bytes because Utf8Of compares bytes.
    EXPECT_EQ(Utf8Of(GStringPool::GetString(30060007)), "PDF-Exportbefehl kann nicht ausgef\xC3\xBChrt werden");
    // English stays registered beside it.
    EXPECT_EQ(Utf8Of(GStringPool::GetString(GString("enUS"), 30060014)), "Export to Ostrane error");
}
