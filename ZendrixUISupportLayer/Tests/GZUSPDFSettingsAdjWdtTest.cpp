/*
 * Drives the PDF settings pane against in-memory preferences. The fixture starts the core layer,
 * installs a fresh memory module as the user preference module, and builds the settings object
 * over a second memory module, mModule, together with a parentless pane. Tests find the pane's
 * controls by their texts or types and seed mModule directly under one group. They then call
 * LoadSettings, check what the controls show, call StoreSettings and compare the stored values as
 * UTF-8 strings. Other tests check the all-marks tristate logic, the bleed enabling rules, the
 * field widths per unit and the visibility setters.
 */
#include "GZUSPDFSettingsAdjWdt.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLayout>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "GBasicFrameworkCoreLayer.h"
#include "GBuffer.h"
#include "GPrefMemoryModule.h"
#include "GPreferences.h"
#include "GQUIUnitSpinBox.h"
#include "GUTF8Encoding.h"
#include "GUnitSupport.h"
#include "GZUSPDFSettings.h"
#include "TestScreenshot.h"
#include "TextFit.h"

namespace {

// The group under which the test reads and writes every setting in mModule.
const char cGroup[] = "PluginSettings";

// Uses the buffer's length rather than a terminator, so the bytes compare exactly with UTF-8
// literals.
std::string Utf8Of(const GString& text)
{
    const GBuffer bytes = text.GetBuffer(GUTF8Encoding::GetInstance());
    return std::string(reinterpret_cast<const char*>(bytes.GetPtr()), size_t(bytes.GetLength()));
}

class PaneTest : public ::testing::Test {
protected:
    // The core layer starts before a preference module is installed. The user module is a fresh
    // memory module for each test, and the settings read and write mModule.
    void SetUp() override
    {
        ASSERT_TRUE(GBasicFrameworkCoreLayer::Initialize());
        GPreferences::SetPrefModule(GPreferences::cUserModuleID, new GPrefMemoryModule, true);
        mSettings = new GZUSPDFSettings(&mModule);
        mPane = new GZUSPDFSettingsAdjWdt(nullptr);
    }
    // Objects go in reverse order: pane and settings first, then the preference module, then the
    // core layer. mModule itself outlives TearDown as a member.
    void TearDown() override
    {
        delete mPane;
        delete mSettings;
        GPreferences::RemovePrefModule(GPreferences::cUserModuleID);
        GBasicFrameworkCoreLayer::Finalize();
    }

    // Matches the exact text. On a miss, it records a non-fatal failure and returns nullptr.
    QCheckBox* Box(const char* text) const
    {
        for (QCheckBox* box : mPane->findChildren<QCheckBox*>())
            if (box->text() == QLatin1String(text))
                return box;
        ADD_FAILURE() << "no box " << text;
        return nullptr;
    }
    QCheckBox* AllMarks() const { return Box("All Printer's Marks"); }
    QCheckBox* BleedBox() const { return Box("Bleed:"); }
    QCheckBox* DocBleedBox() const { return Box("Use Document Bleed Settings"); }
    QComboBox* WeightCombo() const { return mPane->findChild<QComboBox*>(); }
    // The bleed field comes first among the length fields, the offset field second.
    GQUIUnitSpinBox* Field(int n) const { return mPane->findChildren<GQUIUnitSpinBox*>().at(n); }
    // The order matters: index 1 is the bleed-mark item that SetBleedMarkVisible hides.
    std::vector<QCheckBox*> MarkItems() const
    {
        return {Box("Crop"), Box("Bleed"), Box("Registration"), Box("Color Bars"), Box("Page Information")};
    }
    // Reads the raw stored string, bypassing the pane and the settings object.
    std::string Stored(const char* key) const { return Utf8Of(mModule.Get(GBuffer(cGroup), GBuffer(key))); }
    // Writes straight into mModule, as a saved preference would be before a load.
    void Put(const char* key, const char* value) { mModule.Set(GBuffer(cGroup), GBuffer(key), GString(value)); }

    GPrefMemoryModule mModule;
    GZUSPDFSettings* mSettings = nullptr;
    GZUSPDFSettingsAdjWdt* mPane = nullptr;
};

}  // namespace

TEST_F(PaneTest, TextsAndToolTips)
{
    const QString marks = "Select marks to be included in the final PDF.";
    const struct {
        const char* text;
        QString toolTip;
    } boxes[] = {
        {"Bleed:", "Check this option and enter the bleed amount."},
        {"Use Document Bleed Settings",
         "Check this option to use the bleed amounts defined within the original document"},
        {"Include Slug Area (For Bleed)", "Check this option to include a slug area in the bleed."},
        {"Print Spreads", "Check this to print spreads from an InDesign document."},
        {"All Printer's Marks", marks}, {"Color Bars", marks}, {"Page Information", marks},
        {"Crop", marks}, {"Bleed", marks}, {"Registration", marks},
    };
    for (const auto& c : boxes)
        EXPECT_EQ(Box(c.text)->toolTip(), c.toolTip) << c.text;
    // These ten boxes are all the check boxes the pane has.
    EXPECT_EQ(mPane->findChildren<QCheckBox*>().size(), 10);

    // The weight label is found by its object name.
    QLabel* weight = mPane->findChild<QLabel*>("mWeightLabel");
    ASSERT_NE(weight, nullptr);
    EXPECT_EQ(weight->text(), "Weight:");
    const QString weightTip = "Enter the line weight amount for crop and bleed mark lines.";
    EXPECT_EQ(weight->toolTip(), weightTip);
    EXPECT_EQ(WeightCombo()->toolTip(), weightTip);
    ASSERT_EQ(WeightCombo()->count(), 3);
    const char* items[] = {"0.125 pt", "0.25 pt", "0.50 pt"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(WeightCombo()->itemText(i), items[i]);
        // Each item's data is its index: 0, 1 and 2.
        EXPECT_EQ(WeightCombo()->itemData(i).toInt(), i);
        EXPECT_TRUE(WeightCombo()->itemIcon(i).isNull());
    }
    const QString offsetTip = "Marks are offset from the page by this value.";
    EXPECT_EQ(Field(1)->toolTip(), offsetTip);
    bool offsetLabel = false;
    for (QLabel* label : mPane->findChildren<QLabel*>())
        if (label->text() == "Offset:")
            offsetLabel = label->toolTip() == offsetTip;
    EXPECT_TRUE(offsetLabel);
    for (int field = 0; field < 2; ++field) {
        EXPECT_GE(Field(field)->sizeHint().width(), 80);
        // The minimum hint equals the hint and the policy is Fixed, so the layout can neither
        // shrink nor grow the field.
        EXPECT_EQ(Field(field)->minimumSizeHint().width(), Field(field)->sizeHint().width()) << "never narrower";
        EXPECT_EQ(Field(field)->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed) << "never wider";
    }
}

// The widest bleed or mark offset in each unit, with four whole digits and
// every fraction digit: 4, 5 in inches.
TEST_F(PaneTest, TheLengthFieldsShowTheWidestLengthOfEveryUnitWhole)
{
    mPane->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mPane));
    const struct {
        GUnitSupport::Unit unit;
        const char* widest;
    } units[] = {
        {GUnitSupport::cMillimeters, "-8888.8888 mm"},
        {GUnitSupport::cPoints, "-8888.8888 pt"},
        {GUnitSupport::cInches, "-8888.88888 in"},
        {GUnitSupport::cCentimeters, "-8888.8888 cm"},
        {GUnitSupport::cPicas, "-8888.8888 p"},
    };
    for (const auto& c : units) {
        SCOPED_TRACE(c.widest);
        // Changing the unit re-formats the fields; processing the events and activating the layout
        // lets the new widths apply before they are checked.
        GUnitSupport::SetDefaultUnitCode(c.unit);
        QApplication::processEvents();
        mPane->layout()->activate();
        for (int field = 0; field < 2; ++field) {
            EXPECT_GE(Field(field)->width(), 80);
            EXPECT_TRUE(ShowsWhole(Field(field), WithWidestDigitsOf(QString::fromLatin1(c.widest), Field(field)->font())))
                << "field " << field << ", " << Field(field)->width() << " pixels";
        }
    }
    // Restores millimetres for later tests, since the unit is set globally.
    GUnitSupport::SetDefaultUnitCode(GUnitSupport::cMillimeters);
    QApplication::processEvents();
    mPane->layout()->activate();
    EXPECT_TRUE(ShowsWhole(Field(1), QStringLiteral("2.1167 mm")));
}

// Items checked one by one from none, and unchecked one by one from all: the
// all-marks box ends checked when every counted item is, unchecked when none
// is and partly checked otherwise. A hidden bleed-mark item does not count.
TEST_F(PaneTest, AllMarksFollowsEveryCombinationOfItems)
{
    for (bool bleedMarkShown : {true, false}) {
        mPane->SetBleedMarkVisible(bleedMarkShown);
        const std::vector<QCheckBox*> items = MarkItems();
        // The 32 masks cover every on/off combination of the five items, each reached from an
        // all-checked and from an all-unchecked start.
        for (int mask = 0; mask < 32; ++mask) {
            for (bool fromAll : {false, true}) {
                AllMarks()->setCheckState(fromAll ? Qt::Checked : Qt::Unchecked);
                if (!bleedMarkShown)
                    items[1]->setChecked(fromAll);
                for (int i = 0; i < 5; ++i)
                    items[size_t(i)]->setChecked((mask >> i) & 1);
                int counted = 0, checked = 0;
                for (int i = 0; i < 5; ++i) {
                    // A hidden bleed mark is skipped. With it hidden, mask 0b00010 (only the bleed
                    // mark on) counts 0 of 4 and expects Unchecked, while mask 0b11101 counts 4 of
                    // 4 and expects Checked.
                    if (i == 1 && !bleedMarkShown)
                        continue;
                    ++counted;
                    checked += (mask >> i) & 1;
                }
                const Qt::CheckState expected = checked == counted ? Qt::Checked
                                                : checked == 0    ? Qt::Unchecked
                                                                  : Qt::PartiallyChecked;
                EXPECT_EQ(AllMarks()->checkState(), expected)
                    << "mask " << mask << " shown " << bleedMarkShown << " fromAll " << fromAll;
            }
        }
    }
}

TEST_F(PaneTest, CheckingAllMarksSetsTheVisibleItems)
{
    mPane->SetBleedMarkVisible(false);
    // A real click at the indicator, rather than setCheckState, goes through the user path.
    QTest::mouseClick(AllMarks(), Qt::LeftButton, {}, QPoint(5, AllMarks()->height() / 2));
    ASSERT_EQ(AllMarks()->checkState(), Qt::Checked);
    for (QCheckBox* item : MarkItems())
        EXPECT_EQ(item->isChecked(), item != Box("Bleed")) << item->text().toStdString();

    mPane->SetBleedMarkVisible(true);
    // Unchecking first makes the following Checked a real change.
    AllMarks()->setCheckState(Qt::Unchecked);
    AllMarks()->setCheckState(Qt::Checked);
    for (QCheckBox* item : MarkItems())
        EXPECT_TRUE(item->isChecked()) << item->text().toStdString();
    // Unchecking one item leaves the box partly checked, stored as all marks.
    Box("Crop")->setChecked(false);
    EXPECT_EQ(AllMarks()->checkState(), Qt::PartiallyChecked);
    EXPECT_FALSE(AllMarks()->isTristate() && AllMarks()->checkState() == Qt::Unchecked);
    mPane->StoreSettings(mSettings);
    // A partly checked box is stored as printer marks on. Trim is false because the crop item was
    // just unchecked.
    EXPECT_EQ(Stored("PrinterMarks"), "true");
    EXPECT_EQ(Stored("Trim"), "false");
    EXPECT_EQ(Stored("Bleed"), "true");
    // Checking the box again leaves tristate mode and checks every item.
    AllMarks()->setCheckState(Qt::Checked);
    EXPECT_FALSE(AllMarks()->isTristate());
    EXPECT_TRUE(Box("Crop")->isChecked());
}

TEST_F(PaneTest, BleedFieldFollowsTheTwoBoxes)
{
    const struct {
        bool bleed, doc;
        bool fieldEnabled, docEnabled;
    } cases[] = {
        {false, false, false, false},
        {true, false, true, true},
        {true, true, false, true},
        {false, true, false, false},
    };
    for (const auto& c : cases) {
        // Starting from a checked bleed box keeps the document box enabled while its own state is
        // set.
        BleedBox()->setChecked(true);
        DocBleedBox()->setChecked(c.doc);
        // When bleed is off, both the field and the document box are disabled. When bleed is on,
        // the document box is enabled and the field is enabled only while the document box is
        // unchecked.
        BleedBox()->setChecked(c.bleed);
        EXPECT_EQ(Field(0)->isEnabled(), c.fieldEnabled) << c.bleed << c.doc;
        EXPECT_EQ(DocBleedBox()->isEnabled(), c.docEnabled) << c.bleed << c.doc;
    }
}

TEST_F(PaneTest, LoadShowsTheSettingsAndStoreWritesThemBack)
{
    Put("UserSettings", "true");
    Put("BleedChoice", "BleedValueSet");
    Put("BleedTopValue", "6");
    Put("BleedBottomValue", "7");
    Put("BleedInsideValue", "8");
    Put("BleedOutsideValue", "9");
    Put("BleedSlugArea", "true");
    Put("PrintSpreads", "true");
    Put("Trim", "true");
    Put("ColorBars", "true");
    Put("MarkWeight", "MarkWeight050");
    Put("MarkOffset", "4.5");
    // Clears the dirty flag, so any write during the load would show up below.
    mModule.SetDirty(false);

    QSignalSpy changed(mPane, SIGNAL(DataChanged()));
    mPane->LoadSettings(mSettings);
    // Loading does not emit DataChanged and does not write.
    EXPECT_EQ(changed.count(), 0);
    EXPECT_FALSE(mModule.IsDirty());
    EXPECT_TRUE(BleedBox()->isChecked());
    EXPECT_TRUE(Field(0)->isEnabled());
    EXPECT_FALSE(DocBleedBox()->isChecked());
    // One field shows the bleed; it takes the top value, 6.
    EXPECT_DOUBLE_EQ(Field(0)->value(), 6.0);
    EXPECT_DOUBLE_EQ(Field(1)->value(), 4.5);
    // "MarkWeight050" selects the third item, whose data is 2.
    EXPECT_EQ(WeightCombo()->currentData().toInt(), 2);
    // Only Trim and ColorBars are stored as on, so the all-marks box is partly checked.
    EXPECT_EQ(AllMarks()->checkState(), Qt::PartiallyChecked);
    EXPECT_TRUE(mPane->HasNonDefaultValues());

    mPane->StoreSettings(mSettings);
    for (const char* key : {"BleedTopValue", "BleedBottomValue", "BleedInsideValue", "BleedOutsideValue"})
        EXPECT_EQ(Stored(key), "6") << key;
    EXPECT_EQ(Stored("BleedChoice"), "BleedValueSet");
    EXPECT_EQ(Stored("PrinterMarks"), "true");
    EXPECT_EQ(Stored("Trim"), "true");
    EXPECT_EQ(Stored("Bleed"), "false");
    EXPECT_EQ(Stored("PrinterRegistration"), "false");
    EXPECT_EQ(Stored("ColorBars"), "true");
    EXPECT_EQ(Stored("PageInfo"), "false");
    EXPECT_EQ(Stored("MarkWeight"), "MarkWeight050");
    EXPECT_EQ(Stored("MarkOffset"), "4.5");
    EXPECT_EQ(Stored("BleedSlugArea"), "true");
    EXPECT_EQ(Stored("PrintSpreads"), "true");
}

TEST_F(PaneTest, BleedModesLoadAndStore)
{
    const struct {
        const char* stored;
        bool bleed, doc, fieldEnabled, docEnabled;
        const char* written;
    } cases[] = {
        // The closing OnBleedValueChecked enables the document box again.
        {"BleedUseDocSettingsSet", true, true, false, true, "BleedUseDocSettingsSet"},
        {"BleedValueSet", true, false, true, true, "BleedValueSet"},
        {"bleedvalueset", false, false, false, false, "BleedNotSet"},
    };
    for (const auto& c : cases) {
        Put("BleedChoice", c.stored);
        mPane->LoadSettings(mSettings);
        EXPECT_EQ(BleedBox()->isChecked(), c.bleed) << c.stored;
        EXPECT_EQ(DocBleedBox()->isChecked(), c.doc) << c.stored;
        EXPECT_EQ(Field(0)->isEnabled(), c.fieldEnabled) << c.stored;
        EXPECT_EQ(DocBleedBox()->isEnabled(), c.docEnabled) << c.stored;
        mPane->StoreSettings(mSettings);
        EXPECT_EQ(Stored("BleedChoice"), c.written) << c.stored;
    }
}

// A child's signal during the load may ask for a store: nothing is written.
TEST_F(PaneTest, LoadingNeverWritesBack)
{
    GPrefMemoryModule other;
    GZUSPDFSettings otherSettings(&other);
    // Every state change of this box stores into a second module, including changes caused by
    // LoadSettings.
    QObject::connect(Box("Print Spreads"), &QCheckBox::stateChanged,
                     [&](int) { mPane->StoreSettings(&otherSettings); });
    Put("PrintSpreads", "true");
    mPane->LoadSettings(mSettings);
    ASSERT_TRUE(Box("Print Spreads")->isChecked());
    GTable<GBuffer> groups;
    other.GetGroupNames(groups);
    // No group exists in the other module, so the store requested during the load wrote nothing.
    EXPECT_EQ(groups.GetCount(), 0);
    // Outside a load the same store writes.
    Box("Print Spreads")->setChecked(false);
    EXPECT_EQ(Utf8Of(other.Get(GBuffer(cGroup), GBuffer("PrintSpreads"))), "false");
}

TEST_F(PaneTest, BleedInMillimetres)
{
    GUnitSupport::SetDefaultUnitCode(GUnitSupport::cMillimeters);
    Put("BleedChoice", "BleedValueSet");
    Put("BleedTopValue", "9");
    mPane->LoadSettings(mSettings);
    const QString shown = Field(0)->findChild<QLineEdit*>()->text();
    // The stored 9 is in points: 9 / 72 × 25.4 = 3.175 mm.
    EXPECT_TRUE(shown.startsWith("3.175")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("mm")) << shown.toStdString();
    mPane->StoreSettings(mSettings);
    // Storing converts back to the stored unit, so the same 9 is written.
    EXPECT_EQ(Stored("BleedTopValue"), "9");
}

// Each change from the loaded defaults counts (a new pane shows the first
// weight item, so only a load gives the defaults).
TEST_F(PaneTest, NonDefaultValues)
{
    const std::function<void()> changes[] = {
        [&] { Box("Print Spreads")->setChecked(true); },
        [&] { Box("Crop")->setChecked(true); },
        [&] { Box("Include Slug Area (For Bleed)")->setChecked(true); },
        [&] { BleedBox()->setChecked(true); },
        [&] { Field(1)->setValue(0.5); },
        [&] { WeightCombo()->setCurrentIndex(0); },
        [&] { WeightCombo()->setCurrentIndex(2); },
    };
    // n labels the failing change in the message.
    int n = 0;
    for (const auto& change : changes) {
        // Each change starts from a fresh load, so only that one change differs from the defaults.
        mPane->LoadSettings(mSettings);
        ASSERT_FALSE(mPane->HasNonDefaultValues()) << n++;
        change();
        EXPECT_TRUE(mPane->HasNonDefaultValues());
    }
}

TEST_F(PaneTest, VisibilitySetters)
{
    // The pane is shown first, because isVisible is false for every child of a hidden window.
    mPane->show();
    QLabel* weight = mPane->findChild<QLabel*>("mWeightLabel");
    EXPECT_TRUE(weight->isVisible());
    mPane->SetMarkWeightVisible(false);
    EXPECT_FALSE(weight->isVisible());
    EXPECT_FALSE(WeightCombo()->isVisible());
    mPane->SetSlugAreaVisible(false);
    EXPECT_FALSE(Box("Include Slug Area (For Bleed)")->isVisible());
    mPane->SetPrintSpreadsVisible(false);
    EXPECT_FALSE(Box("Print Spreads")->isVisible());
    // Hiding print spreads leaves the bleed mark visible.
    EXPECT_TRUE(Box("Bleed")->isVisible());
    mPane->SetBleedMarkVisible(false);
    EXPECT_FALSE(Box("Bleed")->isVisible());
    mPane->SetMarkWeightVisible(true);
    EXPECT_TRUE(WeightCombo()->isVisible());
}

TEST_F(PaneTest, Screenshot)
{
    Put("BleedChoice", "BleedValueSet");
    Put("BleedTopValue", "9");
    Put("Trim", "true");
    mPane->LoadSettings(mSettings);
    mPane->show();
    // A non-empty result means the picture of the loaded pane was saved.
    EXPECT_FALSE(SaveScreenshot(mPane).isEmpty());
}
