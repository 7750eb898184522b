/*
 * Google Test cases for the export dialog. Each case builds the dialog over a save-as tool and
 * drives its widgets through Qt Test. The checks cover the grid layout, the page-range validator,
 * the sorted list of registered entries and the remembered selection, package unpacking per
 * selection, removal with Alt held, error boxes and the German texts. The fixture keeps
 * preferences in memory, starts the Qt UI layer, records user messages and subscribes a recorder,
 * so a test can see what OK sends. Register writes a registry whose entries point at packages made
 * for the test.
 */
#include "GCSPUSaveAsVeridocPDFDialog.h"

#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QValidator>
#include <cstdio>
#include <set>

#include "GCSPUTranslators.h"
#include "GPPRegistry.h"
#include "GPrefMemoryModule.h"
#include "GPreferences.h"
#include "GQUICollapsibleFrame.h"
#include "GQUILayer.h"
#include "GVPTSaveAsOptions.h"
#include "GVPTSaveAsTool.h"
#include "GZUSPDFSettings.h"
#include "GZUSPDFSettingsAdjWdt.h"
#include "ModalDriver.h"
#include "PluginUITestSupport.h"
#include "TestScreenshot.h"
#include "WorkflowTestSupport.h"

using namespace ExportTests;

namespace {

// The title expected on the dialog's own error boxes. Its capital E sets it apart from the support
// layer's built-in text of the same words, which one test also accepts.
const std::string cErrorTitle = "Export as Veridoc PDF Error";

// One registry entry to write: name becomes the ActorName, display the PDFSettings text, and
// userSettings the flag in the package's project preferences.
struct Listed {
    std::string name;
    std::string display;  // "PDFSettings"; empty: none
    // Given as text, "true" or "false"; the tests expect the options frame only for "true".
    std::string userSettings;
};

// Records each properties message with what the dialog showed at that time.
class SendRecorder : public GReceiver<GVPTSaveAsProperties> {
public:
    // Set by a test so that each record tells whether the dialog was still on screen when the
    // message went out; while null, false is recorded.
    QWidget* dialog = nullptr;
    struct Sent {
        std::string name;
        bool hasRange;
        std::string range;
        bool dialogVisible;
        std::string printSpreads;
        std::string bleedChoice;
    };
    std::vector<Sent> sent;
    using GReceiver<GVPTSaveAsProperties>::Subscribe;
    // Copies the name, the range and two plug-in settings out of the message's project
    // preferences. An unset setting reads as an empty string, which is what the tests compare
    // against.
    void Receive(int32_t, const GVPTSaveAsProperties& properties) override
    {
        GPrefModule* settings = properties.GetProjectSettings();
        sent.push_back({Utf8Of(properties.GetOstraneName()), properties.HasPageRange(),
                        Utf8Of(properties.GetPageRange()), dialog && dialog->isVisible(),
                        Utf8Of(settings->Get(GBuffer("PluginSettings"), GBuffer("PrintSpreads"))),
                        Utf8Of(settings->Get(GBuffer("PluginSettings"), GBuffer("BleedChoice")))});
    }
};

class DialogTest : public WorkflowTest {
protected:
    void SetUp() override
    {
        WorkflowTest::SetUp();
        // A fresh in-memory user module for each test, removed again in TearDown, so one test's
        // stored selection never reaches another.
        GPreferences::SetPrefModule(GPreferences::cUserModuleID, new GPrefMemoryModule, true);
        ASSERT_TRUE(GQUILayer::Initialize());
        // The message boxes are replaced by a recording instance, so no modal box blocks a test.
        GUserMessage::SetInstance(new RecordingUserMessage);
        // Turns on option flags 0 through 3 before the tool takes the options.
        for (int32_t flag = 0; flag < 4; ++flag)
            mOptions.Set(flag, true);
        mTool = new GVPTSaveAsTool(&mAction, &mOptions);
        // Subscribed before any dialog exists, so no properties message is missed.
        mRecorder.Subscribe(106);
    }
    void TearDown() override
    {
        // The tool goes before the UI layer stops, the reverse of SetUp.
        delete mTool;
        GQUILayer::Finalize();
        GPreferences::RemovePrefModule(GPreferences::cUserModuleID);
        WorkflowTest::TearDown();
    }

    // Makes one package per entry, holding job options and project preferences, and writes a JSON
    // registry with one keyed object per entry: its name, its display text and its package path,
    // each marked as a plug-in.
    void Register(const std::vector<Listed>& entries)
    {
        std::string json = "[";
        int n = 0;
        for (const Listed& entry : entries) {
            const std::string package = MakePackage(
                "p" + std::to_string(n),
                {{"PrinterFiles/job.joboptions", "options of " + entry.name},
                 {"Project/Project.prefs", ProjectPrefs(entry.userSettings, "n")}},
                Password());
            // The comma goes before every entry except the first. Two entries give [["key0",
            // {...}],["key1", {...}]], with n supplying both the key and the package name p0 or
            // p1.
            json += (n ? "," : "") + std::string("[\"key") + std::to_string(n) + "\", {\"ActorName\": " +
                    Quoted(entry.name) + ", \"PDFSettings\": " + Quoted(entry.display) +
                    ", \"ContextFilePath\": " + Quoted(Utf8Of(PathOf(package).GetCrossPlatformString())) +
                    ", \"IsPlugin\": \"true\"}]";
            ++n;
        }
        WriteRegistry(json + "]");
    }

    // The dialog keeps the last chosen entry name under this preference; the tests read and seed
    // it here.
    static std::string StoredSelection()
    {
        return Utf8Of(GPreferences::Get(-3, GBuffer("CSPluginUI"), GBuffer("LastSelectedPDFSetting")));
    }
    static void StoreSelection(const char* name)
    {
        GPreferences::Set(-3, GBuffer("CSPluginUI"), GBuffer("LastSelectedPDFSetting"), GString(name));
    }

    // Scripted save action: script picks its outcome and saveAsCalls counts the export attempts.
    ScriptedAction mAction;
    GVPTSaveAsOptions mOptions;
    GVPTSaveAsTool* mTool = nullptr;
    SendRecorder mRecorder;
};

// What a test reads and presses in the dialog.
struct View {
    // Widgets are found by type, so the dialog must hold exactly one of each kind looked up. The
    // line edit is searched among direct children only.
    explicit View(QWidget* dialog)
        : combo(dialog->findChild<QComboBox*>()),
          edit(dialog->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly)),
          buttons(dialog->findChild<QDialogButtonBox*>()),
          frame(dialog->findChild<GQUICollapsibleFrame*>()),
          pane(dialog->findChild<GZUSPDFSettingsAdjWdt*>())
    {
        // Button IDs 0 and 1 of the dialog's group are the All and Range choices, matching the
        // texts the layout test reads.
        QButtonGroup* group = dialog->findChild<QButtonGroup*>();
        all = qobject_cast<QRadioButton*>(group->button(0));
        range = qobject_cast<QRadioButton*>(group->button(1));
        // The status label is the direct-child label that is empty or shows the none-found text.
        // If several match, the last one found wins.
        for (QLabel* label : dialog->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
            if (label->text().isEmpty() || label->text() == "No PDF Settings found")
                message = label;
    }
    QPushButton* Ok() const { return buttons->button(QDialogButtonBox::Ok); }
    // Pairs each item's shown text with its item data. The tests expect the data to hold the
    // entry's name.
    std::vector<std::pair<std::string, std::string>> Items() const
    {
        std::vector<std::pair<std::string, std::string>> items;
        for (int i = 0; i < combo->count(); ++i)
            items.push_back({combo->itemText(i).toStdString(), combo->itemData(i).toString().toStdString()});
        return items;
    }
    QComboBox* combo;
    QLineEdit* edit;
    QDialogButtonBox* buttons;
    GQUICollapsibleFrame* frame;
    GZUSPDFSettingsAdjWdt* pane;
    QRadioButton* all = nullptr;
    QRadioButton* range = nullptr;
    QLabel* message = nullptr;
};

// Five-digit folder names in the temporary folder. Comparing two snapshots shows how many unpack
// folders a step made.
std::set<std::string> TempFolders()
{
    std::set<std::string> folders;
    for (const std::string& name : Listing(TempFolder()))
        if (IsFiveDigitFolder(name))
            folders.insert(name);
    return folders;
}

// The dialog with one more name in the listing than the registry holds.
class GhostListingDialog : public GCSPUSaveAsVeridocPDFDialog {
public:
    using GCSPUSaveAsVeridocPDFDialog::GCSPUSaveAsVeridocPDFDialog;
    bool ghost = false;

protected:
    // After the real listing, appends two names the registry lacks, so the dialog looks up entries
    // that are not there. It returns true because the list is then never empty.
    bool GetOstraneNames(GTable<GString>& names) override
    {
        const bool any = GCSPUSaveAsVeridocPDFDialog::GetOstraneNames(names);
        if (!ghost)
            return any;
        names.Append(GString("Ghost"));
        names.Append(GString("Phantom"));
        return true;
    }
};

}  // namespace

TEST_F(DialogTest, WidgetsSitAtTheirGridPlaces)
{
    Register({{"Proof", "", "true"}});
    GCSPUSaveAsVeridocPDFDialog dialog(GString("Export to Ostrane"), mTool);
    View view(&dialog);
    EXPECT_EQ(dialog.windowTitle(), "Export to Ostrane");
    EXPECT_TRUE(dialog.isModal());
    // Of these four hints only the title and customize hints remain, so the dialog has neither a
    // close button nor a system menu.
    EXPECT_EQ(dialog.windowFlags() & (Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint |
                                      Qt::WindowSystemMenuHint),
              Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    // The grid is the main layout's first item.
    QGridLayout* grid = qobject_cast<QGridLayout*>(dialog.layout()->itemAt(0)->layout());
    ASSERT_NE(grid, nullptr);
    auto textAt = [grid](int row, int column) {
        QLayoutItem* item = grid->itemAtPosition(row, column);
        if (!item || !item->widget())
            return QString("<none>");
        if (auto* label = qobject_cast<QLabel*>(item->widget()))
            return label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(item->widget()))
            return button->text();
        return QString(item->widget()->metaObject()->className());
    };
    EXPECT_EQ(textAt(0, 0), "PDF Settings:");
    EXPECT_EQ(textAt(0, 1), "QComboBox");
    EXPECT_EQ(textAt(2, 0), "Pages:");
    EXPECT_EQ(textAt(2, 1), "All");
    EXPECT_EQ(textAt(3, 1), "Range:");
    EXPECT_EQ(textAt(3, 2), "QLineEdit");
    EXPECT_EQ(textAt(5, 0), "GQUICollapsibleFrame");
    int row, column, rowSpan, columnSpan;
    grid->getItemPosition(grid->indexOf(view.combo), &row, &column, &rowSpan, &columnSpan);
    EXPECT_EQ(columnSpan, 2);
    grid->getItemPosition(grid->indexOf(view.frame), &row, &column, &rowSpan, &columnSpan);
    EXPECT_EQ(columnSpan, 4);
    // Rows 1 and 4 hold spacers that are 10 pixels high and have no width.
    for (int spacerRow : {1, 4}) {
        QLayoutItem* spacer = grid->itemAtPosition(spacerRow, 0);
        ASSERT_NE(spacer, nullptr);
        ASSERT_NE(spacer->spacerItem(), nullptr);
        EXPECT_EQ(spacer->sizeHint(), QSize(0, 10));
    }
    EXPECT_EQ(view.edit->placeholderText(), "e.g. 1-5,8,11-13");
    EXPECT_TRUE(view.all->isChecked());
    EXPECT_FALSE(view.edit->isEnabled());
    EXPECT_FALSE(view.frame->IsExpanded());
    bool hint = false;
    for (QLabel* label : dialog.findChildren<QLabel*>())
        hint = hint || label->text() == "Hold down the \"Alt\" key to remove a Ostrane from the list.";
    EXPECT_TRUE(hint);
    EXPECT_EQ(view.buttons->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(dialog.layout()->sizeConstraint(), QLayout::SetFixedSize);
    EXPECT_EQ(dialog.focusPolicy(), Qt::StrongFocus);

    dialog.show();
    EXPECT_TRUE(view.frame->isVisible());
    EXPECT_FALSE(view.pane->isVisible());
    EXPECT_FALSE(SaveScreenshot(&dialog, "collapsed").isEmpty());
    // The pane stays hidden while the frame is collapsed, and shows only after both the frame's
    // handler and the dialog's slot have run.
    view.frame->DisclosableButtonClicked();
    dialog.OnCollapsibleButtonClicked();
    EXPECT_TRUE(view.pane->isVisible());
    EXPECT_FALSE(SaveScreenshot(&dialog, "expanded").isEmpty());
    // The radio buttons enable the range field.
    QTest::mouseClick(view.range, Qt::LeftButton, {}, QPoint(5, view.range->height() / 2));
    EXPECT_TRUE(view.edit->isEnabled());
    QTest::mouseClick(view.all, Qt::LeftButton, {}, QPoint(5, view.all->height() / 2));
    EXPECT_FALSE(view.edit->isEnabled());
}

TEST_F(DialogTest, ThePageRangeValidator)
{
    GCSPUSaveAsVeridocPDFDialog dialog(GString("Export to Ostrane"), mTool);
    const QValidator* validator = View(&dialog).edit->validator();
    ASSERT_NE(validator, nullptr);
    // Digits, dashes and commas without spaces are accepted. A trailing dash or comma is
    // Intermediate, still open to more typing. A leading space, a letter, an inner space or a
    // double dash is Invalid.
    const struct {
        const char* text;
        QValidator::State state;
    } cases[] = {
        {"1", QValidator::Acceptable},         {"1-3,7", QValidator::Acceptable},
        {"11-13", QValidator::Acceptable},     {"1-", QValidator::Intermediate},
        {"1,", QValidator::Intermediate},      {" 1", QValidator::Invalid},
        {"a", QValidator::Invalid},            {"1 -3", QValidator::Invalid},
        {"1--2", QValidator::Invalid},
    };
    for (const auto& c : cases) {
        QString text = c.text;
        // The cursor sits at the end of the text, as after typing it all.
        int position = text.size();
        EXPECT_EQ(validator->validate(text, position), c.state) << c.text;
    }
}

TEST_F(DialogTest, ItemsAreSortedByDisplayTextAndTheStoredSelectionReturns)
{
    // The list is sorted by display text, or by the name when the display text is empty: Box,
    // Proof print, Zeta. An entry with userSettings false is still listed.
    Register({{"Zeta", "", "true"}, {"Alpha", "Proof print", "true"}, {"Beta", "Box", "false"}});
    {
        GCSPUSaveAsVeridocPDFDialog dialog(GString("Export to Ostrane"), mTool);
        View view(&dialog);
        EXPECT_EQ(view.Items(), (std::vector<std::pair<std::string, std::string>>{
                                    {"Box", "Beta"}, {"Proof print", "Alpha"}, {"Zeta", "Zeta"}}));
        // Nothing stored: the first item.
        EXPECT_EQ(view.combo->currentIndex(), 0);
        // Opening with nothing stored selects item 0, stores its name and hands that entry's
        // properties to the tool.
        EXPECT_EQ(StoredSelection(), "Beta");
        EXPECT_EQ(Utf8Of(mTool->GetProperties()->GetOstraneName()), "Beta");
        // A change of selection is stored at once, before any OK.
        view.combo->setCurrentIndex(2);
        EXPECT_EQ(StoredSelection(), "Zeta");
    }
    {
        GCSPUSaveAsVeridocPDFDialog dialog(GString("Export to Ostrane"), mTool);
        // A new dialog finds the stored Zeta and selects index 2.
        EXPECT_EQ(View(&dialog).combo->currentIndex(), 2);
        EXPECT_EQ(Utf8Of(mTool->GetProperties()->GetOstraneName()), "Zeta");
    }
    // A stored name no longer listed selects the first item.
    StoreSelection("Gone");
    GCSPUSaveAsVeridocPDFDialog dialog(GString("Export to Ostrane"), mTool);
    EXPECT_EQ(View(&dialog).combo->currentIndex(), 0);
    // The fallback to item 0 overwrites the stale name.
    EXPECT_EQ(StoredSelection(), "Beta");
    // None of these steps showed a message.
    EXPECT_TRUE(Shown().empty());
}

TEST_F(DialogTest, AnEmptyRegistry)
{
    // A stored name with an empty registry: the dialog clears the stored name and gives the tool
    // no properties.
    StoreSelection("Proof");
    GCSPUSaveAsVeridocPDFDialog dialog(GString("Export to Ostrane"), mTool);
    View view(&dialog);
    dialog.show();
    EXPECT_EQ(view.combo->count(), 0);
    ASSERT_NE(view.message, nullptr);
    EXPECT_EQ(view.message->text(), "No PDF Settings found");
    EXPECT_FALSE(view.Ok()->isEnabled());
    EXPECT_FALSE(view.frame->isVisible());
    EXPECT_EQ(StoredSelection(), "");
    EXPECT_EQ(mTool->GetProperties(), nullptr);
    EXPECT_FALSE(SaveScreenshot(&dialog, "empty").isEmpty());
}

TEST_F(DialogTest, OptionsFollowTheUserSettingsFlag)
{
    Register({{"Adjustable", "A", "true"}, {"Fixed", "B", "false"}});
    GCSPUSaveAsVeridocPDFDialog dialog(GString("Export to Ostrane"), mTool);
    View view(&dialog);
    dialog.show();
    EXPECT_TRUE(view.frame->isVisible());
    // Index 1 is Fixed, shown as B, whose flag is false, so the options frame hides.
    view.combo->setCurrentIndex(1);
    EXPECT_FALSE(view.frame->isVisible());
    // The pane's values are not written into a fixed Ostrane's settings.
    view.frame->SetExpanded(true);
    for (QCheckBox* box : view.pane->findChildren<QCheckBox*>())
        if (box->text() == "Print Spreads")
            box->setChecked(true);
    // With a failing script the send still happens and is recorded.
    mAction.script = SaveAsScript::cFail;
    QTest::mouseClick(view.Ok(), Qt::LeftButton);
    ASSERT_EQ(mRecorder.sent.size(), 1u);
    EXPECT_EQ(mRecorder.sent[0].name, "Fixed");
    EXPECT_EQ(mRecorder.sent[0].printSpreads, "");
}

// Every selection change unpacks the package again into a new folder.
TEST_F(DialogTest, EachSelectionUnpacksAgain)
{
    Register({{"One", "1", "true"}, {"Two", "2", "true"}});
    std::set<std::string> before = TempFolders();
    GCSPUSaveAsVeridocPDFDialog dialog(GString("Export to Ostrane"), mTool);
    View view(&dialog);
    // Opening already unpacks item 0, so the first check counts that folder. The switches to 1, 0
    // and 1 each add one more folder, even when returning to an entry unpacked before.
    for (int index : {1, 0, 1}) {
        std::set<std::string> now = TempFolders();
        EXPECT_EQ(Added(before, now).size(), 1u);
        before = now;
        view.combo->setCurrentIndex(index);
        EXPECT_EQ(Utf8Of(mTool->GetProperties()->GetOstraneName()), index ? "Two" : "One");
    }
    EXPECT_EQ(Added(before, TempFolders()).size(), 1u);
}

TEST_F(DialogTest, OkSendsBeforeTheDialogClosesAndCancelSendsNothing)
{
    Register({{"Proof", "Proof", "true"}});
    mAction.script = SaveAsScript::cFail;
    GCSPUSaveAsVeridocPDFDialog dialog(GString("Export to Ostrane"), mTool);
    mRecorder.dialog = &dialog;
    ModalDriver driver;
    // Runs in the modal loop once the dialog is up: it picks Range, types a range, expands the
    // options, ticks two boxes and presses OK.
    driver.Then([](QWidget* modal) {
        View view(modal);
        QTest::mouseClick(view.range, Qt::LeftButton, {}, QPoint(5, view.range->height() / 2));
        QTest::keyClicks(view.edit, "1-3,7");
        view.frame->SetExpanded(true);
        for (QCheckBox* box : view.pane->findChildren<QCheckBox*>())
            if (box->text() == "Print Spreads" || box->text() == "Bleed:")
                box->setChecked(true);
        QTest::mouseClick(view.Ok(), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.RunModal(), QDialog::Accepted);
    ASSERT_EQ(mRecorder.sent.size(), 1u);
    const auto& sent = mRecorder.sent[0];
    EXPECT_EQ(sent.name, "Proof");
    EXPECT_TRUE(sent.hasRange);
    EXPECT_EQ(sent.range, "1-3,7");
    // True shows that the properties went out while the dialog was still visible, that is, before
    // it closed.
    EXPECT_TRUE(sent.dialogVisible);
    EXPECT_EQ(sent.printSpreads, "true");
    // Ticking the "Bleed:" box stores BleedValueSet as the bleed choice.
    EXPECT_EQ(sent.bleedChoice, "BleedValueSet");
    EXPECT_EQ(mAction.saveAsCalls, 1);
    // The export's failure is the tool's box.
    EXPECT_EQ(Shown().size(), 1u);

    // A second dialog over the same tool, then cancelled: the send and call counts stay at one.
    GCSPUSaveAsVeridocPDFDialog again(GString("Export to Ostrane"), mTool);
    ModalDriver cancel;
    cancel.Then([](QWidget* modal) { QTest::mouseClick(View(modal).buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton); });
    EXPECT_EQ(again.RunModal(), QDialog::Rejected);
    EXPECT_EQ(mRecorder.sent.size(), 1u);
    EXPECT_EQ(mAction.saveAsCalls, 1);
}

TEST_F(DialogTest, AnEmptyRangeStillSetsTheRangeFlag)
{
    Register({{"Proof", "Proof", "false"}});
    mAction.script = SaveAsScript::cFail;
    GCSPUSaveAsVeridocPDFDialog dialog(GString("Export to Ostrane"), mTool);
    View view(&dialog);
    // Range is chosen but its field stays empty. click() is used, so the dialog need not be shown.
    view.range->click();
    view.Ok()->click();
    ASSERT_EQ(mRecorder.sent.size(), 1u);
    EXPECT_TRUE(mRecorder.sent[0].hasRange);
    EXPECT_EQ(mRecorder.sent[0].range, "");
}

TEST_F(DialogTest, AltTurnsOkIntoRemove)
{
    Register({{"First", "A", "true"}, {"Second", "B", "true"}});
    GCSPUSaveAsVeridocPDFDialog dialog(GString("Export to Ostrane"), mTool);
    View view(&dialog);
    dialog.show();
    // While Alt is held, OK reads Remove, and pressing it drops the selected entry, First shown as
    // A, instead of exporting.
    QTest::keyPress(&dialog, Qt::Key_Alt);
    EXPECT_EQ(view.Ok()->text(), "Remove");
    EXPECT_FALSE(SaveScreenshot(&dialog, "alt").isEmpty());
    view.Ok()->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(view.Items(), (std::vector<std::pair<std::string, std::string>>{{"B", "Second"}}));
    // Removal rewrites key0 with IsPlugin false rather than deleting it from the registry.
    EXPECT_NE(ShowEntry("key0").find("IsPlugin=false"), std::string::npos) << ShowEntry("key0");
    EXPECT_EQ(mRecorder.sent.size(), 0u);
    // The remaining entry becomes the stored selection.
    EXPECT_EQ(StoredSelection(), "Second");
    // Removing the last one leaves the dialog open with OK disabled.
    view.Ok()->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(view.combo->count(), 0);
    EXPECT_FALSE(view.Ok()->isEnabled());
    EXPECT_EQ(view.message->text(), "No PDF Settings found");
    // Releasing Alt brings back the OK text even with nothing listed.
    QTest::keyRelease(&dialog, Qt::Key_Alt);
    EXPECT_EQ(view.Ok()->text(), "OK");
    EXPECT_EQ(mRecorder.sent.size(), 0u);
    EXPECT_TRUE(Shown().empty());
}

// A selection whose package cannot be unpacked (no temporary folder can be
// made for it) leaves nothing for OK to send; the next good selection can be
// sent again.
TEST_F(DialogTest, AFailedUnpackingDisablesOkUntilAGoodSelection)
{
    Register({{"First", "A", "true"}, {"Second", "B", "true"}});
    GCSPUSaveAsVeridocPDFDialog dialog(GString("Export to Ostrane"), mTool);
    View view(&dialog);
    dialog.show();
    ASSERT_EQ(view.combo->count(), 2);
    EXPECT_TRUE(view.Ok()->isEnabled());
    ASSERT_NE(mTool->GetProperties(), nullptr);
    EXPECT_TRUE(Shown().empty());

    // A file where the temporary folder was.
    const std::string temp = TempFolder();
    const std::string aside = temp + ".aside";
    // Moving the folder aside keeps its contents, so it can be put back for the later good
    // selection.
    ASSERT_EQ(rename(temp.c_str(), aside.c_str()), 0);
    WriteWholeFile(temp, "a file, not a folder");
    // Selecting Second now fails: OK is disabled, the tool loses its properties and one error box
    // appears, yet the dialog stays open.
    view.combo->setCurrentIndex(1);
    EXPECT_FALSE(view.Ok()->isEnabled());
    EXPECT_EQ(mTool->GetProperties(), nullptr);
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0].kind, "error");
    EXPECT_EQ(Shown()[0].title, cErrorTitle);
    EXPECT_TRUE(dialog.isVisible());
    // The disabled button sends nothing when pressed.
    QTest::mouseClick(view.Ok(), Qt::LeftButton);
    EXPECT_TRUE(mRecorder.sent.empty());
    EXPECT_EQ(mAction.saveAsCalls, 0);

    // The folder is restored before reselecting; otherwise the unpack for First would fail too.
    ASSERT_EQ(remove(temp.c_str()), 0);
    ASSERT_EQ(rename(aside.c_str(), temp.c_str()), 0);
    view.combo->setCurrentIndex(0);
    EXPECT_TRUE(view.Ok()->isEnabled());
    // Still one message: the good selection adds none.
    EXPECT_EQ(Shown().size(), 1u);
    mAction.script = SaveAsScript::cFail;
    QTest::mouseClick(view.Ok(), Qt::LeftButton);
    ASSERT_EQ(mRecorder.sent.size(), 1u);
    EXPECT_EQ(mRecorder.sent[0].name, "First");
    EXPECT_EQ(mAction.saveAsCalls, 1);
}

TEST_F(DialogTest, AnEntryRemovedBetweenListingAndLookUp)
{
    Register({{"Proof", "Proof", "true"}});
    GhostListingDialog dialog(GString("Export to Ostrane"), mTool);
    dialog.ghost = true;
    // Both missing names go into a single error, joined by a comma and a space. Only the
    // registered entry stays listed.
    dialog.FillOstraneList();
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0], (ShownMessage{"error", cErrorTitle,
                                         "PDF settings are missing for Ghost, Phantom. Launch the Ostrane "
                                         "manually and try again."}));
    EXPECT_EQ(View(&dialog).Items(), (std::vector<std::pair<std::string, std::string>>{{"Proof", "Proof"}}));
}

TEST_F(DialogTest, ARegistryThatCannotBeWrittenKeepsTheDialogUsable)
{
    Register({{"Proof", "Proof", "true"}});
    GCSPUSaveAsVeridocPDFDialog dialog(GString("Export to Ostrane"), mTool);
    View view(&dialog);
    dialog.show();
    const std::u16string registry = StandIn::ToUtf16(Utf8Of(GPPRegistry::GetRegistryPath().GetCrossPlatformString()));
    // A read-only registry file makes the removal with Alt fail to write.
    ASSERT_TRUE(SetFileAttributesW(registry.c_str(), FILE_ATTRIBUTE_READONLY));
    QTest::keyPress(&dialog, Qt::Key_Alt);
    view.Ok()->click();
    QTest::keyRelease(&dialog, Qt::Key_Alt);
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0].kind, "error");
    // Either title passes, the dialog's own or the support layer's built-in text.
    EXPECT_TRUE(Shown()[0].title == cErrorTitle || Shown()[0].title == "Export as Veridoc PDF error")
        << Shown()[0];
    EXPECT_TRUE(dialog.isVisible());
    // After the failed removal the entry is still listed.
    EXPECT_EQ(view.combo->count(), 1);
    // Still usable: OK exports.
    mAction.script = SaveAsScript::cFail;
    view.Ok()->click();
    EXPECT_EQ(mRecorder.sent.size(), 1u);
    // The attribute is cleared so that later tests can write the registry again.
    SetFileAttributesW(registry.c_str(), 0);
}

TEST_F(DialogTest, GermanTexts)
{
    // Both catalogues go into a strings folder, and the language is German only while german is in
    // scope.
    const std::string strings = PluginUITests::MakeStringsFolder();
    PluginUITests::CopyCatalogue(strings, "qt_deDE.qm");
    PluginUITests::CopyCatalogue(strings, "Plugin_deDE.qm");
    PluginUITests::LanguageScope german("de-DE");
    // The support layer runs already (the fixture's): the translations as it
    // makes them on its first start.
    GCSPUTranslators translators;
    {
        // The dialog is built and destroyed in this block while translators is still alive.
        GCSPUSaveAsVeridocPDFDialog dialog(GString("Export to Ostrane"), mTool);
        View view(&dialog);
        std::set<QString> labels;
        for (QLabel* label : dialog.findChildren<QLabel*>())
            labels.insert(label->text());
        EXPECT_TRUE(labels.count("Keine PDF-Einstellungen gefunden"));
        EXPECT_TRUE(labels.count("Seiten:"));
        EXPECT_TRUE(labels.count("PDF-Einstellungen:"));
        EXPECT_TRUE(labels.count("Optionen"));
        EXPECT_TRUE(labels.count("St\u00E4rke:"));
        EXPECT_EQ(view.all->text(), "Alle");
        EXPECT_EQ(view.buttons->button(QDialogButtonBox::Cancel)->text(), "Abbrechen");
        dialog.show();
        // Alt also swaps OK for the translated Remove text.
        QTest::keyPress(&dialog, Qt::Key_Alt);
        EXPECT_EQ(view.Ok()->text(), "Entfernen");
        QTest::keyRelease(&dialog, Qt::Key_Alt);
    }
}
