// The collapsible group's separators, the expand-collapse widget's layout and
// reports, and the flat group box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaMethod>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTest>
#include <QVBoxLayout>

#include <vector>

#include "GQUICollapsibleFrame.h"
#include "GQUICollapsibleGroup.h"
#include "GQUIExpandCollapseButton.h"
#include "GQUIExpandCollapseWidget.h"
#include "GQUIFlatGroupBox.h"
#include "GQUILineWidget.h"
#include "OwnMethodRows.h"
#include "TestScreenshot.h"

namespace {

// A group in a window with collapsed frames of the given pane ids.
class GroupWindow {
public:
    explicit GroupWindow(const std::vector<int>& paneIds, bool show = true)
    {
        auto* layout = new QVBoxLayout(&mWindow);
        mGroup = new GQUICollapsibleGroup(&mWindow);
        layout->addWidget(mGroup);
        for (int id : paneIds) {
            auto* frame = new GQUICollapsibleFrame(mGroup, QString("Pane %1 open").arg(id),
                                                   QString("Pane %1").arg(id), false, id);
            frame->SetContentWidget(new QLabel(QString("Content of pane %1").arg(id)));
            mGroup->AddFrame(frame);
        }
        mWindow.resize(260, 200);
        if (show)
            Show();
    }

    bool Show()
    {
        mWindow.show();
        return QTest::qWaitForWindowExposed(&mWindow);
    }

    // The separator line added with the n-th frame (layout: line, frame, ...).
    QWidget* LineBefore(int n) const { return mGroup->layout()->itemAt(2 * n)->widget(); }
    // Which of the first lines are visible.
    std::vector<bool> Lines(int count) const
    {
        std::vector<bool> shown;
        for (int n = 0; n < count; ++n)
            shown.push_back(LineBefore(n)->isVisible());
        return shown;
    }

    QWidget mWindow;
    GQUICollapsibleGroup* mGroup;
};

using Lines = std::vector<bool>;

}  // namespace

TEST(GQUICollapsibleGroupTest, MetaObjectListsTheSignalThenThePrivateSlot)
{
    ExpectOwnMethods(GQUICollapsibleGroup::staticMetaObject, "GQUICollapsibleGroup",
                     {{QMetaMethod::Signal, QMetaMethod::Public, "ItemStateChanged(int,bool)",
                       {"inPaneID", "inState"}},
                      {QMetaMethod::Slot, QMetaMethod::Private, "ItemExpandStateChanged(int,bool)",
                       {"inPaneID", "inState"}}});
}

// Two frames are added in the order 2, then 1, while the window is still hidden. This shows that
// layout order follows the AddFrame calls and not the ids. It also lets the layout be inspected
// before any separator visibility has been worked out.
TEST(GQUICollapsibleGroupTest, AddsAGreyTwoPixelLineAndTheFrameInOrder)
{
    GroupWindow group({2, 1}, false);
    auto* layout = qobject_cast<QVBoxLayout*>(group.mGroup->layout());
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->contentsMargins(), QMargins(0, 0, 0, 0));
    EXPECT_EQ(layout->spacing(), 0);
    // Each AddFrame puts in a line and then the frame, so two frames give four items: line, frame
    // 2, line, frame 1.
    ASSERT_EQ(layout->count(), 4);
    EXPECT_EQ(layout->itemAt(1)->widget(), group.mGroup->GetFrame(2));
    EXPECT_EQ(layout->itemAt(3)->widget(), group.mGroup->GetFrame(1));
    // Asking for a pane id that was never added returns nullptr.
    EXPECT_EQ(group.mGroup->GetFrame(3), nullptr);
    auto* line = static_cast<GQUILineWidget*>(group.LineBefore(0));
    EXPECT_EQ(line->parentWidget(), group.mGroup);
    // The separator's hint asks for no particular width (-1) and a height of 3.
    EXPECT_EQ(line->sizeHint(), QSize(-1, 3));

    // The separator's pixels: grey.
    group.Show();
    // Frame 2 is already collapsed, so this call only forces the separators to be worked out
    // again. With both frames collapsed, one of the two lines shows. The ternary grabs whichever
    // line is visible, so the sampled pixels are really painted.
    group.mGroup->SetFrameExpanded(2, false);
    const QImage image = group.LineBefore(0)->isVisible()
                             ? group.LineBefore(0)->grab().toImage()
                             : group.LineBefore(1)->grab().toImage();
    // The colour is sampled at the middle of the line's top row.
    EXPECT_EQ(image.pixelColor(image.width() / 2, 0), QColor(128, 128, 128));

    // A null frame is refused and changes nothing.
    group.mGroup->AddFrame(nullptr);
    // Still four items: passing nullptr adds neither a line nor a frame.
    EXPECT_EQ(layout->count(), 4);
}

// Pane ids 1, 2, 3: lines only between visible collapsed neighbours.
TEST(GQUICollapsibleGroupTest, SeparatorsShowBetweenVisibleCollapsedNeighbours)
{
    GroupWindow group({1, 2, 3});
    // Frame 1 is already collapsed, so the call only recomputes the lines. No line shows above the
    // first frame, and the lines before frames 2 and 3 show because each sits between two
    // collapsed neighbours.
    group.mGroup->SetFrameExpanded(1, false);
    EXPECT_EQ(group.Lines(3), (Lines{false, true, true}));
    // A non-empty result from SaveScreenshot is all that is checked.
    EXPECT_FALSE(SaveScreenshot(&group.mWindow, "three-collapsed").isEmpty());

    // A real click expands frame 2 and reports through the group.
    QSignalSpy groupSpy(group.mGroup, &GQUICollapsibleGroup::ItemStateChanged);
    QTest::mouseClick(group.mGroup->GetFrame(2)->findChild<GQUIExpandCollapseButton*>(),
                      Qt::LeftButton);
    ASSERT_EQ(groupSpy.count(), 1);
    // The group forwards the frame's report as (pane id, new state), here (2, true).
    EXPECT_EQ(groupSpy.at(0), (QVariantList{2, true}));
    // With frame 2 expanded, neither line touching it shows. The line before frame 3 also needs a
    // collapsed frame above it.
    EXPECT_EQ(group.Lines(3), (Lines{false, false, false}));
    EXPECT_FALSE(SaveScreenshot(&group.mWindow, "middle-expanded").isEmpty());

    // Programmatic: reports nothing, neither from the group nor the frame.
    QSignalSpy frameSpy(group.mGroup->GetFrame(2), &GQUICollapsibleFrame::StateChanged);
    group.mGroup->SetFrameExpanded(2, false);
    EXPECT_EQ(groupSpy.count(), 1);
    EXPECT_EQ(frameSpy.count(), 0);
    // The programmatic collapse still recomputes the lines, back to the all-collapsed pattern.
    EXPECT_EQ(group.Lines(3), (Lines{false, true, true}));

    // Hiding a frame recomputes nothing by itself; the next recomputation
    // skips it: no line above 2, and 3 follows 1.
    group.mGroup->GetFrame(2)->hide();
    EXPECT_TRUE(group.LineBefore(2)->isVisible());
    // No frame has id 99, so nothing changes state; the call only triggers the recomputation.
    group.mGroup->SetFrameExpanded(99, true);
    // Frame 2 is hidden, so its line hides. The line before frame 3 now looks up past it to frame
    // 1, which is collapsed, so it shows.
    EXPECT_EQ(group.Lines(3), (Lines{false, false, true}));

    // Frame 1 expanded: 3 has no collapsed visible predecessor.
    group.mGroup->SetFrameExpanded(1, true);
    EXPECT_EQ(group.Lines(3), (Lines{false, false, false}));
}

TEST(GQUICollapsibleGroupTest, SeparatorsRecomputedBeforeTheFirstShowStayHidden)
{
    // The group is built while the window is hidden. The lines decided then stay hidden through
    // the first show, until something recomputes them.
    GroupWindow group({1, 2, 3}, false);
    ASSERT_TRUE(group.Show());
    EXPECT_EQ(group.Lines(3), (Lines{false, false, false}));
    // Frame 3 is already collapsed; the call only recomputes, and the lines before frames 2 and 3
    // then show.
    group.mGroup->SetFrameExpanded(3, false);
    EXPECT_EQ(group.Lines(3), (Lines{false, true, true}));
}

TEST(GQUICollapsibleGroupTest, AReusedPaneIdRepointsTheIdToTheNewFrame)
{
    GroupWindow group({1, 2});
    GQUICollapsibleFrame* first = group.mGroup->GetFrame(2);
    // The new frame is collapsed and carries pane id 2, which frame `first` already holds.
    auto* second = new GQUICollapsibleFrame(group.mGroup, "again", "again", false, 2);
    group.mGroup->AddFrame(second);
    EXPECT_EQ(group.mGroup->GetFrame(2), second);
    // Three line/frame pairs: the first frame 2 keeps its place at index 3, and the new one comes
    // last at index 5.
    ASSERT_EQ(group.mGroup->layout()->count(), 6);
    EXPECT_EQ(group.mGroup->layout()->itemAt(3)->widget(), first);
    EXPECT_EQ(group.mGroup->layout()->itemAt(5)->widget(), second);
    // The window is already showing, so a child added now stays hidden until shown explicitly.
    // Without this, the new frame would count as invisible and its line would never show.
    second->show();
    group.mGroup->SetFrameExpanded(1, false);
    // 1 and the new 2 collapsed: the new frame's line shows; the first
    // frame's line is no longer updated (it stays as it was).
    EXPECT_TRUE(group.LineBefore(2)->isVisible());
    // The first frame's line state is recorded here, so the test can later prove that
    // recomputations leave it alone.
    const bool firstLine = group.LineBefore(1)->isVisible();
    // Id 2 now reaches only the new frame; the old frame stays collapsed.
    group.mGroup->SetFrameExpanded(2, true);
    EXPECT_FALSE(group.LineBefore(2)->isVisible());
    EXPECT_EQ(group.LineBefore(1)->isVisible(), firstLine);
    EXPECT_FALSE(first->IsExpanded());
    EXPECT_TRUE(second->IsExpanded());
}

TEST(GQUICollapsibleGroupTest, ADestroyedFrameIsDroppedWithItsLine)
{
    GroupWindow group({1, 2, 3});
    // QPointer turns null when the line is deleted, so it proves the line went away together with
    // its frame.
    QPointer<QWidget> line = group.LineBefore(1);
    // The frame is deleted directly, not through the group; the group must notice the destruction
    // by itself.
    delete group.mGroup->GetFrame(2);
    EXPECT_EQ(group.mGroup->GetFrame(2), nullptr);
    EXPECT_TRUE(line.isNull());
    // Both the frame and its separator have left the layout: four items remain for frames 1 and 3.
    EXPECT_EQ(group.mGroup->layout()->count(), 4);
    group.mGroup->SetFrameExpanded(1, false);
    // Frame 3 now follows frame 1, so its line (the second one) shows once both are collapsed.
    EXPECT_EQ(group.Lines(2), (Lines{false, true}));

    // Clicks of the remaining frames still report.
    QSignalSpy spy(group.mGroup, &GQUICollapsibleGroup::ItemStateChanged);
    QTest::mouseClick(group.mGroup->GetFrame(3)->findChild<GQUIExpandCollapseButton*>(),
                      Qt::LeftButton);
    EXPECT_EQ(spy.count(), 1);
}

TEST(GQUICollapsibleGroupTest, DeletingTheGroupWithItsFramesIsClean)
{
    auto* group = new GQUICollapsibleGroup(nullptr);
    // This frame has no parent. Adding it to the group's layout moves it under the group, which is
    // why deleting the group also deletes it.
    auto* outside = new GQUICollapsibleFrame(nullptr, "a", "a", false, 5);
    group->AddFrame(new GQUICollapsibleFrame(group, "a", "a", false, 1));
    group->AddFrame(outside);
    group->show();
    delete group;  // deletes the frame 5 too: it was moved into the layout
    // The test only checks that deleting the group with both frames inside finishes without a
    // crash.
    SUCCEED();
}

namespace {

// A grid cell with its row and column spans. All four fields are -1 when the item is not in the
// grid.
struct Position {
    int row, column, rowSpan, columnSpan;
    bool operator==(const Position& o) const
    {
        return row == o.row && column == o.column && rowSpan == o.rowSpan &&
               columnSpan == o.columnSpan;
    }
};

// Lets gtest print a Position readably when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Position& p)
{
    return out << "(" << p.row << "," << p.column << " span " << p.rowSpan << "x" << p.columnSpan
               << ")";
}

// QGridLayout::indexOf gives -1 for a widget not in the grid. The guard returns all -1s instead of
// passing that index to getItemPosition.
Position PositionOf(QGridLayout* grid, int index)
{
    Position p{-1, -1, -1, -1};
    if (index >= 0)
        grid->getItemPosition(index, &p.row, &p.column, &p.rowSpan, &p.columnSpan);
    return p;
}

Position PositionOf(QGridLayout* grid, QWidget* widget)
{
    return PositionOf(grid, grid->indexOf(widget));
}

// The title sits in a nested layout, not a widget, so the first grid item that holds a layout is
// taken as the title row.
Position PositionOfTitleRow(QGridLayout* grid)
{
    for (int i = 0; i < grid->count(); ++i)
        if (grid->itemAt(i)->layout())
            return PositionOf(grid, i);
    return {-1, -1, -1, -1};
}

// Separators are recognised by their frame style alone. findChildren searches recursively, so
// lines inside nested rows count too.
std::vector<QFrame*> Separators(QWidget* widget)
{
    std::vector<QFrame*> lines;
    for (QFrame* frame : widget->findChildren<QFrame*>())
        if (frame->frameStyle() == (QFrame::HLine | QFrame::Sunken))
            lines.push_back(frame);
    return lines;
}

}  // namespace

TEST(GQUIExpandCollapseWidgetTest, MetaObjectListsTheSignalThenThePrivateSlot)
{
    ExpectOwnMethods(GQUIExpandCollapseWidget::staticMetaObject, "GQUIExpandCollapseWidget",
                     {{QMetaMethod::Signal, QMetaMethod::Public, "StateChanged()", {}},
                      {QMetaMethod::Slot, QMetaMethod::Private, "ExpandCollapseButtonClicked()", {}}});
}

// Worked example from the table: in mode 1 with content under the title, the line fills row 0
// across both columns. The button and title share row 1, and the content takes row 2, column 1.
// Without under-title, the content spans both columns. Mode 3 moves the line to row 2 below the
// content, and mode 0 has no line in the grid at all.
TEST(GQUIExpandCollapseWidgetTest, GridPositionsFollowTheSeparatorModeAndContentPlacement)
{
    const struct {
        int mode;
        bool underTitle;
        Position separator;  // row -1: none in the grid
        Position button, title, content;
    } cases[] = {
        {1, true, {0, 0, 1, 2}, {1, 0, 1, 1}, {1, 1, 1, 1}, {2, 1, 1, 1}},
        {1, false, {0, 0, 1, 2}, {1, 0, 1, 1}, {1, 1, 1, 1}, {2, 0, 1, 2}},
        {3, false, {2, 0, 1, 2}, {0, 0, 1, 1}, {0, 1, 1, 1}, {1, 0, 1, 2}},
        {3, true, {2, 0, 1, 2}, {0, 0, 1, 1}, {0, 1, 1, 1}, {1, 1, 1, 1}},
        {0, true, {-1, -1, -1, -1}, {0, 0, 1, 1}, {0, 1, 1, 1}, {1, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " under title " << c.underTitle);
        QWidget window;
        auto* content = new QLabel("content");
        auto* widget = new GQUIExpandCollapseWidget(content, c.underTitle, c.mode, true,
                                                    QString("Title"), &window);
        auto* grid = qobject_cast<QGridLayout*>(widget->layout());
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->contentsMargins(), QMargins(0, 0, 0, 0));
        EXPECT_EQ(grid->spacing(), 0);
        // Column 1, which holds the title and the content, takes all the extra width.
        EXPECT_EQ(grid->columnStretch(1), 1);
        const std::vector<QFrame*> lines = Separators(widget);
        if (c.separator.row < 0) {
            EXPECT_TRUE(lines.empty());
        } else {
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0]->parentWidget(), widget);
            EXPECT_EQ(PositionOf(grid, lines[0]), c.separator);
        }
        EXPECT_EQ(PositionOf(grid, widget->findChild<GQUIExpandCollapseButton*>()), c.button);
        EXPECT_EQ(PositionOfTitleRow(grid), c.title);
        EXPECT_EQ(PositionOf(grid, content), c.content);
    }
}

TEST(GQUIExpandCollapseWidgetTest, ModeTwoPutsTheLineBesideTheTitleWithStretch)
{
    auto* content = new QLabel("content");
    // Mode 2 is left out of the table because its line lives inside the title row, not in its own
    // grid cell.
    GQUIExpandCollapseWidget widget(content, false, 2, false, QString("Title"), nullptr);
    auto* grid = qobject_cast<QGridLayout*>(widget.layout());
    // The title row is the nested layout at row 0, column 1.
    QLayout* row = grid->itemAtPosition(0, 1)->layout();
    auto* titleRow = qobject_cast<QHBoxLayout*>(row);
    ASSERT_NE(titleRow, nullptr);
    EXPECT_EQ(titleRow->contentsMargins(), QMargins(0, 0, 0, 0));
    ASSERT_EQ(titleRow->count(), 2);
    EXPECT_EQ(qobject_cast<QLabel*>(titleRow->itemAt(0)->widget())->text(), "Title");
    EXPECT_EQ(titleRow->stretch(0), 0);
    EXPECT_EQ(titleRow->itemAt(1)->widget(), Separators(&widget).at(0));
    // The line's stretch of 1 makes it fill whatever the title label leaves of the row.
    EXPECT_EQ(titleRow->stretch(1), 1);
    // isHidden is used because the widget is never shown. The fourth constructor argument is false
    // here, and the content ends up hidden.
    EXPECT_TRUE(content->isHidden());
}

TEST(GQUIExpandCollapseWidgetTest, ReportsEveryChangeByCallOrClick)
{
    auto* content = new QLabel("content");
    GQUIExpandCollapseWidget widget(content, true, 0, false, QString("Title"), nullptr);
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    QSignalSpy spy(&widget, &GQUIExpandCollapseWidget::StateChanged);
    EXPECT_FALSE(content->isVisible());

    widget.SetExpanded(true);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_TRUE(content->isVisible());
    // Setting the state it already has still emits StateChanged.
    widget.SetExpanded(true);  // unchanged, reported all the same
    EXPECT_EQ(spy.count(), 2);
    widget.Toggle();
    EXPECT_EQ(spy.count(), 3);
    EXPECT_FALSE(widget.IsExpanded());
    EXPECT_FALSE(content->isVisible());
    // A real click on the button toggles the state and emits once, the same as the calls above.
    QTest::mouseClick(widget.findChild<GQUIExpandCollapseButton*>(), Qt::LeftButton);
    EXPECT_EQ(spy.count(), 4);
    EXPECT_TRUE(widget.IsExpanded());
    EXPECT_TRUE(content->isVisible());
    widget.SetExpanded(false);
    EXPECT_EQ(spy.count(), 5);
    EXPECT_FALSE(content->isVisible());
}

TEST(GQUIExpandCollapseWidgetTest, TitleCallsReachOnlyALabel)
{
    GQUIExpandCollapseWidget labelled(new QLabel("c"), false, 0, true, QString("Old"), nullptr);
    // This only picks a starting label. The content is a QLabel too, so the loop below replaces it
    // with the label whose text is the title.
    auto* title = labelled.findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    // The content is a label too; the title is the one with the text.
    for (QLabel* label : labelled.findChildren<QLabel*>())
        if (label->text() == "Old")
            title = label;
    labelled.SetTitle("New");
    EXPECT_EQ(title->text(), QStringLiteral("New"));
    labelled.SetTitleBold(true);
    EXPECT_TRUE(title->font().bold());
    labelled.SetTitleBold(false);
    EXPECT_FALSE(title->font().bold());

    auto* custom = new QPushButton("custom");
    // The title here is a ready-made widget. SetTitle and SetTitleBold leave a title that is not a
    // label untouched.
    GQUIExpandCollapseWidget other(new QWidget, false, 0, true, custom, nullptr);
    const QFont before = custom->font();
    other.SetTitle("ignored");
    other.SetTitleBold(true);
    EXPECT_EQ(custom->text(), QStringLiteral("custom"));
    EXPECT_EQ(custom->font(), before);

    // An empty title string creates no label, so both calls have nothing to act on.
    GQUIExpandCollapseWidget untitled(new QWidget, false, 0, true, QString(), nullptr);
    untitled.SetTitle("ignored");
    untitled.SetTitleBold(true);
    EXPECT_TRUE(untitled.findChildren<QLabel*>().isEmpty());
}

TEST(GQUIExpandCollapseWidgetTest, ScreenshotsOfTheFourSeparatorModes)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    for (int mode = 0; mode < 4; ++mode) {
        auto* content = new QLabel(QString("Content with separator mode %1").arg(mode));
        // Odd modes put the content under the title and even modes do not. This covers both
        // placements across the four modes.
        layout->addWidget(new GQUIExpandCollapseWidget(content, mode % 2 == 1, mode, true,
                                                       QString("Mode %1").arg(mode), &window));
    }
    window.resize(300, 220);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Only three lines: mode 0 draws none.
    EXPECT_EQ(Separators(&window).size(), 3u);
    EXPECT_FALSE(SaveScreenshot(&window).isEmpty());
}

namespace {

// Repeats the sizing the test expects the box to use: a one-section style header for the title.
// The content size given to the style is one space plus the title's advance wide and one font line
// high.
QSize StyleHeaderSize(QWidget* widget, const QString& title)
{
    const QFontMetrics metrics(widget->font());
    QStyleOptionHeader option;
    option.initFrom(widget);
    option.position = QStyleOptionHeader::OnlyOneSection;
    option.text = title;
    return widget->style()->sizeFromContents(
        QStyle::CT_HeaderSection, &option,
        QSize(metrics.horizontalAdvance(' ') + metrics.horizontalAdvance(title), metrics.height()),
        widget);
}

}  // namespace

TEST(GQUIFlatGroupBoxTest, RaisedPanelWithRoomForTheHeader)
{
    GQUIFlatGroupBox box("Printer's marks", nullptr);
    EXPECT_EQ(box.frameStyle(), 34);
    // The class name reported is QFrame's, so the box adds no meta-object of its own.
    EXPECT_STREQ(box.metaObject()->className(), "QFrame");
    const int lw = box.lineWidth();
    const QSize header = StyleHeaderSize(&box, "Printer's marks");
    ASSERT_GT(header.height(), 0);
    // The header's height is added on top of the frame line width in the top margin only.
    EXPECT_EQ(box.contentsMargins(), QMargins(lw, lw + header.height(), lw, lw));

    // Calling QWidget::sizeHint skips the box's override and gives the base size it starts from.
    const QSize base = box.QWidget::sizeHint();
    // Worked rule: width is max(base width, header width) + 2·lw; height is base + header height +
    // 2·lw.
    EXPECT_EQ(box.sizeHint(), QSize(std::max(base.width(), header.width()) + 2 * lw,
                                    base.height() + header.height() + 2 * lw));

    // A longer title widens the hint; the margins stay as made.
    const QString longTitle(80, QChar('W'));
    box.SetTitle(longTitle);
    EXPECT_EQ(box.GetTitle(), longTitle);
    const QSize longHeader = StyleHeaderSize(&box, longTitle);
    // The 80-character title makes the header, not the base, the wider term.
    EXPECT_EQ(box.sizeHint().width(), std::max(base.width(), longHeader.width()) + 2 * lw);
    EXPECT_EQ(box.contentsMargins(), QMargins(lw, lw + header.height(), lw, lw));
}

TEST(GQUIFlatGroupBoxTest, ScreenshotWithContent)
{
    QWidget window;
    auto* outer = new QVBoxLayout(&window);
    auto* box = new GQUIFlatGroupBox("Printer's marks", &window);
    auto* inner = new QVBoxLayout(box);
    inner->addWidget(new QLabel("Crop marks"));
    inner->addWidget(new QLabel("Bleed marks"));
    outer->addWidget(box);
    window.resize(240, 120);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The header is drawn across the top: its pixels differ from the plain
    // background below the content.
    const QImage image = box->grab().toImage();
    const int hh = StyleHeaderSize(box, "Printer's marks").height();
    // Both samples are 5 pixels in from the right edge. One is at the header's mid-height and one
    // is near the bottom, so the comparison only holds if the header paints its own background.
    EXPECT_NE(image.pixelColor(box->width() - 5, hh / 2),
              image.pixelColor(box->width() - 5, box->height() - 4));
    EXPECT_FALSE(SaveScreenshot(&window).isEmpty());
}
