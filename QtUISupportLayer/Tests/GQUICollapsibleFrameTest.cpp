// The disclosure button, the collapsible frame and the line widget: states,
// clicks, meta-objects and the pixels they paint.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QMetaMethod>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "GQUICollapsibleFrame.h"
#include "GQUIExpandCollapseButton.h"
#include "GQUILineWidget.h"
#include "OwnMethodRows.h"
#include "TestScreenshot.h"

namespace {

// Finds the frame's first GQUIExpandCollapseButton, searching recursively.
GQUIExpandCollapseButton* ButtonOf(QWidget* owner)
{
    return owner->findChild<GQUIExpandCollapseButton*>();
}

// Relies on the title being the first QLabel found; labels set as content or header become
// children later.
QLabel* TitleOf(QWidget* owner)
{
    return owner->findChild<QLabel*>();
}

}  // namespace

TEST(GQUIExpandCollapseButtonTest, HasAMetaObjectWithoutMethodsAndABorderlessStyle)
{
    GQUIExpandCollapseButton button(false, nullptr);
    // No methods of its own, and no properties of its own either (count equals offset).
    ExpectOwnMethods(*button.metaObject(), "GQUIExpandCollapseButton", {});
    EXPECT_EQ(button.metaObject()->propertyCount(), button.metaObject()->propertyOffset());
    EXPECT_EQ(button.styleSheet(), QStringLiteral("QToolButton { border: none }"));
    EXPECT_FALSE(button.isCheckable());
}

// Clicks emit clicked but leave the flag alone; only ToggleExpanded and SetExpanded change it.
TEST(GQUIExpandCollapseButtonTest, FlagChangesOnlyByCallsNotByClicks)
{
    GQUIExpandCollapseButton button(true, nullptr);
    EXPECT_TRUE(button.IsExpanded());
    button.ToggleExpanded();
    EXPECT_FALSE(button.IsExpanded());
    button.SetExpanded(true);
    EXPECT_TRUE(button.IsExpanded());

    button.resize(24, 20);
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    QSignalSpy clicks(&button, &QAbstractButton::clicked);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_TRUE(button.IsExpanded());
}

// The sign at fixed offsets from the option rectangle's left edge and
// vertical centre: a horizontal stroke x + 6 to x + 10 at cy in the painter's
// pen, the vertical stroke x + 8, cy - 2 to cy + 2 only while collapsed, and
// the 8 x 8 box from (x + 4, cy - 4) in the palette's dark colour.
TEST(GQUIExpandCollapseButtonTest, PaintsTheBoxedSignAtTheGivenCoordinates)
{
    for (const bool expanded : {false, true}) {
        SCOPED_TRACE(expanded ? "expanded" : "collapsed");
        GQUIExpandCollapseButton button(expanded, nullptr);
        button.setFixedSize(24, 21);
        button.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
        const QImage image = button.grab().toImage();
        ASSERT_EQ(image.size(), QSize(24, 21));
        SaveScreenshot(&button, expanded ? "expanded" : "collapsed");

        const QRgb pen = button.palette().color(button.foregroundRole()).rgb();
        const QRgb dark = button.palette().dark().color().rgb();
        // The pen and dark colours must differ, or the pixel checks below couldn't tell stroke
        // from box.
        ASSERT_NE(pen, dark);
        const int x = 0;
        // For 21 rows, cy is 10. The horizontal stroke covers (6..10, 10), and the box corners are
        // (4, 6) and (12, 14).
        const int cy = 21 / 2;
        auto at = [&](int px, int py) { return image.pixel(px, py); };

        for (int px = x + 6; px <= x + 10; ++px)
            EXPECT_EQ(at(px, cy), pen) << "horizontal stroke at x " << px;
        EXPECT_NE(at(x + 5, cy), pen);
        EXPECT_NE(at(x + 11, cy), pen);

        for (int py = cy - 2; py <= cy + 2; ++py) {
            if (py == cy)
                continue;
            if (expanded)
                EXPECT_NE(at(x + 8, py), pen) << "no vertical stroke at y " << py;
            else
                EXPECT_EQ(at(x + 8, py), pen) << "vertical stroke at y " << py;
        }
        // The vertical stroke ends at cy ± 2; one pixel further is clear.
        EXPECT_NE(at(x + 8, cy - 3), pen);
        EXPECT_NE(at(x + 8, cy + 3), pen);

        // The box's outline: left and top edge from its corner, right and
        // bottom edge 8 pixels on; nothing dark just outside or inside.
        for (int d = 0; d <= 8; ++d) {
            EXPECT_EQ(at(x + 4, cy - 4 + d), dark) << "left edge " << d;
            EXPECT_EQ(at(x + 12, cy - 4 + d), dark) << "right edge " << d;
            EXPECT_EQ(at(x + 4 + d, cy - 4), dark) << "top edge " << d;
            EXPECT_EQ(at(x + 4 + d, cy + 4), dark) << "bottom edge " << d;
        }
        // Checks just outside the left and right edges, and just inside the box, for no dark
        // pixels.
        EXPECT_NE(at(x + 3, cy), dark);
        EXPECT_NE(at(x + 13, cy), dark);
        EXPECT_NE(at(x + 5, cy - 3), dark);
        EXPECT_NE(at(x + 8, cy - 5), dark);
    }
}

TEST(GQUICollapsibleFrameTest, MetaObjectListsTheSignalThenTheSlot)
{
    // Expects the signal first, with its parameter names, then the slot.
    ExpectOwnMethods(GQUICollapsibleFrame::staticMetaObject, "GQUICollapsibleFrame",
                     {{QMetaMethod::Signal, QMetaMethod::Public, "StateChanged(int,bool)",
                       {"inPaneID", "inState"}},
                      {QMetaMethod::Slot, QMetaMethod::Public, "DisclosableButtonClicked()", {}}});
}

TEST(GQUICollapsibleFrameTest, BuildsItsGridWithoutApplyingAState)
{
    QWidget parent;
    // Arguments are parent, expanded title, collapsed title, expanded flag and pane id.
    auto* frame = new GQUICollapsibleFrame(&parent, "Open", "Closed", false, 3);
    auto* grid = qobject_cast<QGridLayout*>(frame->layout());
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(frame->parentWidget(), &parent);
    EXPECT_FALSE(frame->isWindow());
    // Fixed margins of 5; row 1 and column 2 take the spare space.
    EXPECT_EQ(grid->contentsMargins(), QMargins(5, 5, 5, 5));
    EXPECT_EQ(grid->rowStretch(1), 1);
    EXPECT_EQ(grid->columnStretch(2), 1);
    EXPECT_EQ(grid->columnStretch(0), 0);
    EXPECT_EQ(grid->itemAtPosition(0, 0)->widget(), ButtonOf(frame));
    EXPECT_EQ(grid->itemAtPosition(0, 1)->widget(), TitleOf(frame));
    EXPECT_EQ(TitleOf(frame)->text(), QStringLiteral("Closed"));
    EXPECT_FALSE(frame->IsExpanded());
    EXPECT_FALSE(ButtonOf(frame)->IsExpanded());
    EXPECT_EQ(frame->GetPaneId(), 3);

    GQUICollapsibleFrame expanded(nullptr, "Open", "Closed", true, 4);
    EXPECT_EQ(TitleOf(&expanded)->text(), QStringLiteral("Open"));
    EXPECT_TRUE(expanded.IsExpanded());
}

// Header mode x state: what is visible and which title shows.
TEST(GQUICollapsibleFrameTest, HeaderModeAndStateDecideVisibilityAndTitle)
{
    // Content shows only for modes 0 to 3 while expanded. The header follows the state in mode 0
    // and is shown only while expanded in mode 4. It is always shown in modes 2, 3 and 6, and
    // never in modes 1 and 5.
    const struct {
        int mode;
        bool expanded;
        bool content;
        bool header;
    } cases[] = {
        {0, true, true, true},   {0, false, false, false},
        {1, true, true, false},  {1, false, false, false},
        {2, true, true, true},   {2, false, false, true},
        {3, true, true, true},   {3, false, false, true},
        {4, true, false, true},  {4, false, false, false},
        {5, true, false, false}, {5, false, false, false},
        {6, true, false, true},  {6, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " expanded " << c.expanded);
        QWidget window;
        // The frame starts in the opposite state, so SetExpanded(c.expanded) is a real change.
        auto* frame = new GQUICollapsibleFrame(&window, "Open", "Closed", !c.expanded, 1);
        auto* content = new QLabel("content");
        auto* header = new QLabel("header");
        frame->SetContentWidget(content);
        frame->SetHeaderWidget(header);
        frame->SetHeaderWidgetMode(c.mode);
        frame->SetExpanded(c.expanded);
        // Shown only after setup, so isVisible reflects the mode and state.
        window.show();
        EXPECT_EQ(content->isVisible(), c.content);
        EXPECT_EQ(header->isVisible(), c.header);
        EXPECT_EQ(TitleOf(frame)->text(), c.expanded ? "Open" : "Closed");
        EXPECT_EQ(frame->IsExpanded(), c.expanded);
        EXPECT_EQ(ButtonOf(frame)->IsExpanded(), c.expanded);
    }
}

TEST(GQUICollapsibleFrameTest, TwoClicksReportCollapsedThenExpandedWithAlternatingTitles)
{
    GQUICollapsibleFrame frame(nullptr, "Expanded title", "Collapsed title", true, 42);
    auto* content = new QLabel("content");
    frame.SetContentWidget(content);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    QSignalSpy spy(&frame, &GQUICollapsibleFrame::StateChanged);

    QTest::mouseClick(ButtonOf(&frame), Qt::LeftButton);
    ASSERT_EQ(spy.count(), 1);
    // Each click reports the pane id and the new state: 42 and false, then 42 and true.
    EXPECT_EQ(spy.at(0), (QVariantList{42, false}));
    EXPECT_EQ(TitleOf(&frame)->text(), QStringLiteral("Collapsed title"));
    EXPECT_FALSE(content->isVisible());

    QTest::mouseClick(ButtonOf(&frame), Qt::LeftButton);
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(1), (QVariantList{42, true}));
    EXPECT_EQ(TitleOf(&frame)->text(), QStringLiteral("Expanded title"));
    EXPECT_TRUE(content->isVisible());
}

TEST(GQUICollapsibleFrameTest, ProgrammaticChangesReportNothing)
{
    GQUICollapsibleFrame frame(nullptr, "a", "b", true, 1);
    QSignalSpy spy(&frame, &GQUICollapsibleFrame::StateChanged);
    // None of these changes, made from code, emits StateChanged.
    frame.SetExpanded(false);
    frame.SetHeaderWidgetMode(2);
    frame.SetContentWidget(new QLabel("x"));
    EXPECT_EQ(spy.count(), 0);
}

TEST(GQUICollapsibleFrameTest, ReplacedContentStaysAChildOutsideTheLayout)
{
    GQUICollapsibleFrame frame(nullptr, "a", "b", true, 1);
    auto* grid = qobject_cast<QGridLayout*>(frame.layout());
    auto* first = new QLabel("first");
    auto* second = new QLabel("second");
    frame.SetContentWidget(first);
    // Null is ignored: the first content keeps its cell at (1, 0).
    frame.SetContentWidget(nullptr);
    EXPECT_EQ(grid->itemAtPosition(1, 0)->widget(), first);

    frame.SetContentWidget(second);
    // The replaced content leaves the grid but stays the frame's child and isn't hidden.
    EXPECT_EQ(grid->indexOf(first), -1);
    EXPECT_EQ(first->parentWidget(), &frame);
    EXPECT_FALSE(first->isHidden());
    int row, column, rowSpan, columnSpan;
    grid->getItemPosition(grid->indexOf(second), &row, &column, &rowSpan, &columnSpan);
    // New content spans row 1, column 0, one row and three columns.
    EXPECT_EQ((std::vector<int>{row, column, rowSpan, columnSpan}), (std::vector<int>{1, 0, 1, 3}));

    auto* header = new QLabel("header");
    frame.SetHeaderWidget(header);
    // The header works the same way: null leaves the old one at (0, 2).
    frame.SetHeaderWidget(nullptr);
    EXPECT_EQ(grid->itemAtPosition(0, 2)->widget(), header);
}

// The export dialog's frame: "Options" in both states, a sunken line as a
// header widget shown in every state, collapsed, no layout margins.
TEST(GQUICollapsibleFrameTest, ExportDialogOptionsFrameExpandsOnARealClick)
{
    QWidget window;
    auto* windowLayout = new QVBoxLayout(&window);
    // Built expanded, then collapsed below, so the first click expands it.
    auto* frame = new GQUICollapsibleFrame(&window, "Options", "Options", true, 0);
    auto* pane = new QWidget;
    auto* paneLayout = new QVBoxLayout(pane);
    paneLayout->setContentsMargins(15, 0, 0, 0);
    paneLayout->addWidget(new QLabel("Bleed: 3 mm"));
    auto* content = new QWidget;
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->addWidget(pane);
    auto* line = new QFrame;
    line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    frame->SetContentWidget(content);
    frame->SetHeaderWidget(line);
    frame->SetHeaderWidgetMode(2);
    frame->SetExpanded(false);
    // Overrides the frame's default margins of 5.
    frame->layout()->setContentsMargins(0, 0, 0, 0);
    windowLayout->addWidget(frame);
    window.resize(300, 120);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    EXPECT_TRUE(line->isVisible());
    EXPECT_FALSE(content->isVisible());
    EXPECT_EQ(TitleOf(frame)->text(), QStringLiteral("Options"));
    EXPECT_FALSE(SaveScreenshot(&window, "collapsed").isEmpty());

    QSignalSpy spy(frame, &GQUICollapsibleFrame::StateChanged);
    QTest::mouseClick(ButtonOf(frame), Qt::LeftButton);
    ASSERT_EQ(spy.count(), 1);
    // Pane id 0, now expanded; the title stays "Options" since both titles are the same.
    EXPECT_EQ(spy.at(0), (QVariantList{0, true}));
    EXPECT_TRUE(content->isVisible());
    EXPECT_TRUE(line->isVisible());
    EXPECT_EQ(TitleOf(frame)->text(), QStringLiteral("Options"));
    EXPECT_FALSE(SaveScreenshot(&window, "expanded").isEmpty());
}

TEST(GQUILineWidgetTest, SizeHintIsTheLineWidthMadeOdd)
{
    const struct {
        int width;
        int height;
    } cases[] = {{1, 1}, {2, 3}, {3, 3}, {4, 5}, {7, 7}};
    for (const auto& c : cases) {
        GQUILineWidget line(c.width, Qt::red, nullptr);
        // An even width is raised by one (2 → 3, 4 → 5); an odd width stays as it is.
        EXPECT_EQ(line.sizeHint(), QSize(-1, c.height)) << "width " << c.width;
    }
    // The default, zero and negative widths all give height 3.
    EXPECT_EQ(GQUILineWidget(nullptr).sizeHint(), QSize(-1, 3));
    EXPECT_EQ(GQUILineWidget(0, Qt::red, nullptr).sizeHint(), QSize(-1, 3));
    EXPECT_EQ(GQUILineWidget(-2, Qt::red, nullptr).sizeHint(), QSize(-1, 3));

    GQUILineWidget line(nullptr);
    line.SetLineWidth(4);
    // Zero and negative widths are ignored, so 4 remains and the height is 5.
    line.SetLineWidth(0);
    line.SetLineWidth(-1);
    EXPECT_EQ(line.sizeHint(), QSize(-1, 5));
    // The class has no meta-object of its own, so the base's class name shows.
    EXPECT_STREQ(line.metaObject()->className(), "QWidget");
}

// The line lies at y = top + (width + 1) / 2 - 1 and is width pixels thick,
// as an aliased pen draws it: the rows from y - width / 2 to
// y + (width - 1) / 2 that fall inside the widget.
TEST(GQUILineWidgetTest, PaintsTheRowsOfItsLineInItsColour)
{
    const struct {
        int width;
        int firstRow;
        int lastRow;
    } cases[] = {{1, 0, 0}, {2, 0, 0}, {3, 0, 2}, {4, 0, 2}, {5, 0, 4}, {6, 0, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "line width " << c.width);
        QWidget window;
        // A white background keeps the unpainted rows from matching the line colour.
        window.setAutoFillBackground(true);
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, Qt::white);
        window.setPalette(palette);
        auto* line = new GQUILineWidget(&window);
        line->SetLineWidth(c.width);
        line->SetColor(200, 10, 20);
        line->setGeometry(0, 0, 30, 12);
        window.resize(30, 12);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const QImage image = line->grab().toImage();
        for (int row = 0; row < 12; ++row) {
            const bool painted = row >= c.firstRow && row <= c.lastRow;
            // Checks the left edge, the middle and the right edge of each row.
            for (int column : {0, 15, 29}) {
                const QColor colour = image.pixelColor(column, row);
                EXPECT_EQ(colour == QColor(200, 10, 20), painted)
                    << "row " << row << " column " << column;
            }
        }
    }
}
