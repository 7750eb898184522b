// Buttons selected through what stands beside them: the checkable widget
// with its companions, and the check box and radio button whose texts are
// wrapped labels. Every press is real input on the widget the user aims at.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "GQUICustomCheckableWidget.h"
#include "GQUIMultilinedCheckBox.h"
#include "GQUIMultilinedRadioButton.h"
#include "KitRunTest.h"
#include "TestScreenshot.h"

namespace {

using CheckableWidgetTest = KitTest::RunningKitTest;

// Long enough to wrap into several lines at the 120 to 180 pixel label widths used below.
const QString cLongText = QStringLiteral(
    "Keep the spot colours as they are and convert every other colour to the output intent "
    "of the chosen workflow");

// A separate press and release at the centre, both sent to `widget` itself.
void Press(QWidget* widget)
{
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}

// Counts the presses that reach a widget past every filter installed after
// this one (filters run newest first).
class PressCounter : public QObject {
public:
    // Installed before the widget under test adds its own filter, so a count here means the press
    // got past that filter.
    explicit PressCounter(QWidget* watched) { watched->installEventFilter(this); }
    int presses = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress)
            ++presses;
        // Never consumes the event; it only counts.
        return false;
    }
};

// The ASSERT returns only from this helper, not from the calling test.
void Show(QWidget* widget)
{
    widget->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(widget));
}

TEST_F(CheckableWidgetTest, APressOnALabelCompanionTogglesTheButton)
{
    auto* box = new QCheckBox;
    auto* label = new QLabel(QStringLiteral("Print crop marks"));
    // The widget takes both new widgets into its row, so the test doesn't delete them.
    GQUICustomCheckableWidget widget(box, label, nullptr);
    Show(&widget);
    // Three presses alternate the state: a label companion toggles the box both ways.
    Press(label);
    EXPECT_TRUE(box->isChecked());
    Press(label);
    EXPECT_FALSE(box->isChecked());
    Press(label);
    EXPECT_TRUE(box->isChecked());
}

TEST_F(CheckableWidgetTest, APressOnALineEditCompanionChecksTheButtonAndLeavesItChecked)
{
    auto* radio = new QRadioButton;
    auto* edit = new QLineEdit;
    PressCounter reached(edit);
    GQUICustomCheckableWidget widget(radio, edit, nullptr);
    Show(&widget);
    Press(edit);
    EXPECT_TRUE(radio->isChecked());
    // A line-edit companion only checks the button; a second press leaves it checked.
    Press(edit);
    EXPECT_TRUE(radio->isChecked());
    // The presses still went on to the line edit.
    EXPECT_EQ(reached.presses, 2);
}

TEST_F(CheckableWidgetTest, TheRowHoldsTheButtonThenTheCompanionsThenAStretch)
{
    auto* box = new QCheckBox;
    auto* first = new QLabel(QStringLiteral("Pages"));
    auto* second = new QLineEdit;
    GQUICustomCheckableWidget widget(box, first, nullptr);
    widget.AddCompanion(second);
    auto* layout = qobject_cast<QHBoxLayout*>(widget.layout());
    ASSERT_NE(layout, nullptr);
    ASSERT_EQ(layout->count(), 4);
    EXPECT_EQ(layout->itemAt(0)->widget(), box);
    EXPECT_EQ(layout->itemAt(1)->widget(), first);
    EXPECT_EQ(layout->itemAt(2)->widget(), second);
    EXPECT_NE(layout->itemAt(3)->spacerItem(), nullptr);
    // The row has no margins, so the button sits flush with the widget's edge.
    EXPECT_EQ(layout->contentsMargins(), QMargins());
    Show(&widget);
    // The companion added later is watched too.
    Press(second);
    EXPECT_TRUE(box->isChecked());
    SaveScreenshot(&widget);
}

TEST_F(CheckableWidgetTest, WithoutAButtonNothingIsAddedUntilOneIsSet)
{
    auto* label = new QLabel(QStringLiteral("Bleed"));
    GQUICustomCheckableWidget widget(nullptr, label, nullptr);
    // Without a button the layout holds only its stretch.
    ASSERT_EQ(widget.layout()->count(), 1);
    EXPECT_NE(widget.layout()->itemAt(0)->spacerItem(), nullptr);
    auto* orphan = new QLabel(QStringLiteral("Slug"));
    // Ignored while there is no button: the companion isn't added and gets no parent.
    widget.AddCompanion(orphan);
    EXPECT_EQ(widget.layout()->count(), 1);
    EXPECT_EQ(orphan->parentWidget(), nullptr);
    // The size leaves an area at (2, 2) that no child covers, so the press lands on the row
    // itself.
    widget.resize(200, 30);
    Show(&widget);
    // A press on the row itself has no button to change.
    QTest::mouseClick(&widget, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));

    auto* box = new QCheckBox;
    widget.SetButton(box);
    auto* other = new QCheckBox;
    // A second SetButton is ignored: the first box stays at index 0 and `other` stays unparented.
    // That's why the test deletes `other` itself, and `label`, which never entered the layout.
    widget.SetButton(other);
    ASSERT_EQ(widget.layout()->count(), 2);
    EXPECT_EQ(widget.layout()->itemAt(0)->widget(), box);
    EXPECT_EQ(other->parentWidget(), nullptr);
    // Now that a button is set, the same companion is taken in at index 1, before the stretch.
    widget.AddCompanion(orphan);
    EXPECT_EQ(widget.layout()->itemAt(1)->widget(), orphan);
    // A widget added to a parent that is already shown stays hidden until it is shown itself.
    orphan->show();
    Press(orphan);
    EXPECT_TRUE(box->isChecked());
    delete other;
    delete label;
}

// The multi-line buttons: a press on the label acts on the button only while
// both the widget and the button are enabled.
enum class Disabled { Nothing, Button, Widget };

// One parameter row: `name` becomes the test name, `radio` picks the class, `disabled` says what
// is turned off, and `acts` is the expected outcome.
struct LabelPressCase {
    const char* name;
    bool radio;
    Disabled disabled;
    bool acts;
};

// Lets gtest print a parameter as its name alone.
void PrintTo(const LabelPressCase& c, std::ostream* out)
{
    *out << c.name;
}

class MultilinedLabelPressTest : public KitTest::RunningKitTest,
                                 public ::testing::WithParamInterface<LabelPressCase> {};

TEST_P(MultilinedLabelPressTest, APressOnTheLabelActsOnTheButtonWhenAllIsEnabled)
{
    const LabelPressCase& c = GetParam();
    QWidget* widget = c.radio
                          ? static_cast<QWidget*>(new GQUIMultilinedRadioButton(160, cLongText, nullptr))
                          : static_cast<QWidget*>(new GQUIMultilinedCheckBox(160, cLongText, nullptr));
    // Owns the widget and deletes it when the test ends.
    std::unique_ptr<QWidget> owner(widget);
    QAbstractButton* button = c.radio ? static_cast<QAbstractButton*>(widget->findChild<QRadioButton*>())
                                      : static_cast<QAbstractButton*>(widget->findChild<QCheckBox*>());
    QLabel* label = widget->findChild<QLabel*>();
    ASSERT_NE(button, nullptr);
    ASSERT_NE(label, nullptr);
    QSignalSpy toggled(widget, SIGNAL(toggled(bool)));
    std::unique_ptr<QSignalSpy> stateChanged;
    // Only the check box has a stateChanged(int) signal to watch.
    if (!c.radio)
        stateChanged = std::make_unique<QSignalSpy>(widget, SIGNAL(stateChanged(int)));
    Show(widget);
    // Disabling happens after Show, so the widget is already exposed when the click comes.
    if (c.disabled == Disabled::Button)
        button->setEnabled(false);
    if (c.disabled == Disabled::Widget)
        widget->setEnabled(false);

    // (5, 5) lies inside the label's top-left text area.
    QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));

    // When `acts` is set, the button is checked, toggled fires once with true, and for the check
    // box stateChanged fires once with Qt::Checked. Otherwise both counts are 0.
    EXPECT_EQ(button->isChecked(), c.acts);
    EXPECT_EQ(toggled.count(), c.acts ? 1 : 0);
    if (c.acts) {
        EXPECT_EQ(toggled.at(0).at(0).toBool(), true);
    }
    if (stateChanged) {
        EXPECT_EQ(stateChanged->count(), c.acts ? 1 : 0);
        if (c.acts) {
            EXPECT_EQ(stateChanged->at(0).at(0).toInt(), int(Qt::Checked));
        }
    }
}

// Each class is run with nothing disabled, the button disabled, and the whole widget disabled;
// only the two cases with nothing disabled act.
INSTANTIATE_TEST_SUITE_P(
    Cases, MultilinedLabelPressTest,
    ::testing::Values(LabelPressCase{"CheckBox", false, Disabled::Nothing, true},
                      LabelPressCase{"CheckBoxDisabledBox", false, Disabled::Button, false},
                      LabelPressCase{"CheckBoxDisabledWidget", false, Disabled::Widget, false},
                      LabelPressCase{"Radio", true, Disabled::Nothing, true},
                      LabelPressCase{"RadioDisabledButton", true, Disabled::Button, false},
                      LabelPressCase{"RadioDisabledWidget", true, Disabled::Widget, false}),
    [](const ::testing::TestParamInfo<LabelPressCase>& info) { return std::string(info.param.name); });

using MultilinedButtonTest = KitTest::RunningKitTest;

TEST_F(MultilinedButtonTest, APressBesideTheLabelLeavesTheBoxAlone)
{
    GQUIMultilinedCheckBox widget(120, QStringLiteral("Short"), nullptr);
    // The width of 400 leaves free room to the right of a short label.
    widget.resize(400, widget.sizeHint().height());
    Show(&widget);
    auto* box = widget.findChild<QCheckBox*>();
    QLabel* label = widget.findChild<QLabel*>();
    // 40 pixels past the label's right edge at its mid-height hits the widget but not the label.
    const QPoint beside(label->geometry().right() + 40, label->geometry().center().y());
    // Guards the check: the point must lie inside the widget for the click to be delivered at all.
    ASSERT_TRUE(widget.rect().contains(beside));
    QTest::mouseClick(&widget, Qt::LeftButton, Qt::NoModifier, beside);
    EXPECT_FALSE(box->isChecked());
    // The box itself still works as a check box does, and is heard.
    QSignalSpy toggled(&widget, SIGNAL(toggled(bool)));
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(toggled.count(), 1);
    // A press on the label unchecks again and gives the second toggle.
    QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(toggled.count(), 2);
}

TEST_F(MultilinedButtonTest, LongTextsWrapInTheLabelsWidth)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* box = new GQUIMultilinedCheckBox(180, cLongText, &window);
    auto* radio = new GQUIMultilinedRadioButton(180, cLongText, &window);
    // Built without text: the label is empty but still wraps.
    auto* plain = new GQUIMultilinedCheckBox(&window);
    layout->addWidget(box);
    layout->addWidget(radio);
    layout->addWidget(plain);
    Show(&window);
    for (QWidget* widget : {static_cast<QWidget*>(box), static_cast<QWidget*>(radio)}) {
        QLabel* label = widget->findChild<QLabel*>();
        EXPECT_TRUE(label->wordWrap());
        EXPECT_EQ(label->width(), 180);
        // Several lines of text.
        EXPECT_GT(label->height(), 2 * label->fontMetrics().height());
        auto* row = qobject_cast<QHBoxLayout*>(widget->layout());
        ASSERT_NE(row, nullptr);
        ASSERT_EQ(row->count(), 3);
        // The row holds button, label and stretch, with button and label at the top, so the button
        // lines up with the first line of text.
        EXPECT_EQ(row->itemAt(0)->alignment(), Qt::AlignTop);
        EXPECT_EQ(row->itemAt(1)->widget(), label);
        EXPECT_EQ(row->itemAt(1)->alignment(), Qt::AlignTop);
        EXPECT_NE(row->itemAt(2)->spacerItem(), nullptr);
        EXPECT_EQ(row->contentsMargins(), QMargins());
    }
    EXPECT_EQ(plain->findChild<QLabel*>()->text(), QString());
    EXPECT_TRUE(plain->findChild<QLabel*>()->wordWrap());
    SaveScreenshot(&window);
}

TEST_F(MultilinedButtonTest, TheRadioLabelsHeightFollowsItsText)
{
    GQUIMultilinedRadioButton radio(150, QStringLiteral("One line"), nullptr);
    QLabel* label = radio.findChild<QLabel*>();
    // The label's height is fixed to its text: minimum and maximum both equal the one-line height.
    const int oneLine = label->height();
    EXPECT_EQ(label->minimumHeight(), oneLine);
    EXPECT_EQ(label->maximumHeight(), oneLine);
    radio.SetText(cLongText);
    EXPECT_EQ(label->text(), cLongText);
    EXPECT_GT(label->height(), 2 * oneLine);
    // After SetText the fixed height is recomputed as heightForWidth at the label width of 150.
    EXPECT_EQ(label->height(), label->heightForWidth(150));
    EXPECT_EQ(label->maximumHeight(), label->height());

    QSignalSpy toggled(&radio, SIGNAL(toggled(bool)));
    // SetChecked reaches the inner radio button and emits toggled once.
    radio.SetChecked(true);
    EXPECT_TRUE(radio.findChild<QRadioButton*>()->isChecked());
    EXPECT_EQ(toggled.count(), 1);
}

}  // namespace
