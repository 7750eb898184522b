// The line group box: its title as the only clickable part, the layout
// switched with the title, the hidden title, the size hints and the tool tip.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

#include "GZUSLineGroupBox.h"
#include "TestScreenshot.h"
#include "WaitUntil.h"

namespace {

// Gives the contents' own hints, which the box's hints combine with the title.
class Box : public GZUSLineGroupBox {
public:
    // Parentless, so the fixture's unique_ptr is the only owner.
    Box(const QString& title, bool toggleLayout) : GZUSLineGroupBox(nullptr, title, toggleLayout) {}
    // Calls the plain QWidget hint, skipping the box's own override, so a test can compute what
    // the box adds on top of its contents.
    QSize ContentsHint() const { return QWidget::sizeHint(); }
    // The same for the minimum hint.
    QSize ContentsMinimumHint() const { return QWidget::minimumSizeHint(); }
};

class LineGroupBox : public ::testing::Test {
protected:
    // Each call replaces the previous box, so a loop over Make starts every round from a fresh
    // box. The child gets a stretch below it, and the box is resized, shown and exposed before
    // returning, so positions and clicks act on laid-out geometry.
    void Make(bool toggleLayout)
    {
        box.reset(new Box(QStringLiteral("Marks"), toggleLayout));
        auto* layout = new QVBoxLayout(box.get());
        child = new QPushButton(QStringLiteral("A child with a long text"), box.get());
        layout->addWidget(child);
        layout->addStretch();  // the child at the top of the contents
        box->resize(300, 120);
        box->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
    }
    // Title size as reported by the box, used as the reference for margins, click points and
    // hints.
    QSize Title() const { return box->GetTitleSize(); }

    // Owns the box; the child is parented to the box and is deleted with it.
    std::unique_ptr<Box> box;
    QPushButton* child = nullptr;
};

TEST_F(LineGroupBox, BuiltWithItsMarginsAndPolicy)
{
    Make(false);
    QCheckBox plain(QStringLiteral("Marks"));
    EXPECT_EQ(Title(), plain.sizeHint()) << "the size a check box would ask for";
    // Left margin of 8 and top margin of the title height, none on the right or bottom.
    EXPECT_EQ(box->contentsMargins(), QMargins(8, Title().height(), 0, 0));
    EXPECT_EQ(box->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    EXPECT_EQ(box->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
    EXPECT_EQ(box->sizePolicy().controlType(), QSizePolicy::GroupBox);
    // The children start below the title row and at least 8 pixels in.
    EXPECT_GE(child->y(), Title().height());
    EXPECT_GE(child->x(), 8);
    SaveScreenshot(box.get());
}

TEST_F(LineGroupBox, OnlyTheTitleToggles)
{
    Make(false);
    QSignalSpy toggled(box.get(), SIGNAL(toggled(bool)));
    // Vertical middle of the title row, so every title click lands inside it.
    const int middle = Title().height() / 2;
    const struct {
        QPoint where;
        bool toggles;
    } clicks[] = {
        {QPoint(6, middle), true},                              // the indicator
        {QPoint(Title().width() - 4, middle), true},            // the text
        {QPoint(Title().width() + 40, middle), false},          // the line
        {QPoint(4, Title().height() + 10), false},              // among the children
        {QPoint(box->width() - 5, box->height() - 5), false},   // the far corner
    };
    // Tracks the expected state, flipping once for each click the table marks as toggling.
    bool checked = box->isChecked();
    for (const auto& click : clicks) {
        QTest::mouseClick(box.get(), Qt::LeftButton, {}, click.where);
        if (click.toggles)
            checked = !checked;
        EXPECT_EQ(box->isChecked(), checked) << click.where.x() << "," << click.where.y();
    }
    // Exactly two entries toggle, so exactly two toggled signals are expected.
    EXPECT_EQ(toggled.count(), 2);
}

TEST_F(LineGroupBox, TheTitleSwitchesTheLayoutWhenAsked)
{
    // Make rebuilds the box on each pass, so the second mode does not inherit the first one's
    // state.
    for (bool toggleLayout : {true, false}) {
        SCOPED_TRACE(toggleLayout);
        Make(toggleLayout);
        // Starts checked so that the first click unchecks.
        box->setChecked(true);
        EXPECT_TRUE(box->layout()->isEnabled());
        QTest::mouseClick(box.get(), Qt::LeftButton, {}, QPoint(6, Title().height() / 2));
        EXPECT_FALSE(box->isChecked());
        // With toggleLayout set, unchecking disables the layout; without it, the layout stays
        // enabled.
        EXPECT_EQ(box->layout()->isEnabled(), !toggleLayout);
        QTest::mouseClick(box.get(), Qt::LeftButton, {}, QPoint(6, Title().height() / 2));
        // Checking again enables the layout in both modes.
        EXPECT_TRUE(box->layout()->isEnabled());
    }
    // A box without a layout ignores the title.
    Box bare(QStringLiteral("Bare"), true);
    bare.setChecked(true);
    bare.setChecked(false);
    // Toggling without a layout must leave the box without one and must not fail.
    EXPECT_EQ(bare.layout(), nullptr);
}

TEST_F(LineGroupBox, AHiddenTitleMovesTheChildrenUpAndSwallowsClicks)
{
    Make(false);
    // Captured before hiding, for the pixel comparison below.
    const QImage withTitle = box->grab().toImage();
    const int childTop = child->y();
    box->SetDisplayFlags(GZUSLineGroupBox::cHideTitle);
    // Processes the pending events and then activates the layout, so the zeroed top margin reaches
    // the child's geometry before it is measured.
    QApplication::processEvents();
    box->layout()->activate();
    // The top margin drops from the title height to 0, so the child rises by exactly that much.
    EXPECT_EQ(child->y(), childTop - Title().height());
    EXPECT_EQ(box->contentsMargins().top(), 0);
    const QImage hidden = box->grab().toImage();
    SaveScreenshot(box.get(), "hidden-title");
    // No title drawn: the title's area shows the background where it showed the box.
    const QRect title(QPoint(0, 0), Title());
    QImage titleBefore = withTitle.copy(title);
    EXPECT_NE(hidden.copy(title), titleBefore);
    QSignalSpy toggled(box.get(), SIGNAL(toggled(bool)));
    // Same point that toggled the box in OnlyTheTitleToggles.
    QTest::mouseClick(box.get(), Qt::LeftButton, {}, QPoint(6, Title().height() / 2));
    EXPECT_EQ(toggled.count(), 0);
    // Clearing the bit does not bring the margin back.
    box->SetDisplayFlags(0);
    EXPECT_EQ(box->contentsMargins().top(), 0);
}

TEST_F(LineGroupBox, SizeHintsAddTheTitleToTheContents)
{
    Make(false);
    const struct {
        int flags;
    } cases[] = {{0}, {GZUSLineGroupBox::cIgnoreContentsSize}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        box->SetDisplayFlags(c.flags);
        // With cIgnoreContentsSize, the contents count as 0×0, so the hints reduce to the title
        // alone, widened to at least 8.
        const QSize contents = c.flags ? QSize(0, 0) : box->ContentsHint();
        const QSize minimum = c.flags ? QSize(0, 0) : box->ContentsMinimumHint();
        // Width is the larger of the title and the contents plus the left margin of 8; height
        // stacks the title on top. For example, a title of 60×20 and contents of 200×40 give
        // 208×60.
        EXPECT_EQ(box->sizeHint(), QSize(std::max(Title().width(), contents.width() + 8),
                                         Title().height() + contents.height()));
        EXPECT_EQ(box->minimumSizeHint(), QSize(std::max(Title().width(), minimum.width() + 8),
                                                Title().height() + minimum.height()));
    }
    box->SetDisplayFlags(0);
    // Against the child: wider by at least 8, taller by the title and more.
    EXPECT_GE(box->sizeHint().width(), child->sizeHint().width() + 8);
    EXPECT_EQ(box->sizeHint().height() - box->ContentsHint().height(), Title().height());
    // Strictly greater, because the contents hint includes the layout's own margins around the
    // child.
    EXPECT_GT(box->sizeHint().height(), child->sizeHint().height() + Title().height());
    // A hidden title adds nothing.
    box->SetDisplayFlags(GZUSLineGroupBox::cHideTitle);
    // Without the title, the width is no longer compared with the title's width; only the left
    // margin of 8 is added.
    EXPECT_EQ(box->sizeHint(), box->ContentsHint() + QSize(8, 0));
}

TEST_F(LineGroupBox, AToolTipOnlyOverTheTitle)
{
    Make(false);
    box->setToolTip(QStringLiteral("About the marks"));
    // A tool-tip event at a point inside the title row.
    QHelpEvent overTitle(QEvent::ToolTip, QPoint(6, 4), box->mapToGlobal(QPoint(6, 4)));
    // The box reports that it handled the event.
    EXPECT_TRUE(QApplication::sendEvent(box.get(), &overTitle));
    ASSERT_TRUE(WaitUntil([&] { return QToolTip::isVisible(); }));
    EXPECT_EQ(QToolTip::text(), "About the marks");
    // A point 20 pixels below the title, among the children.
    const QPoint low(6, Title().height() + 20);
    QHelpEvent elsewhere(QEvent::ToolTip, low, box->mapToGlobal(low));
    QApplication::sendEvent(box.get(), &elsewhere);
    // The box leaves the event unaccepted, so no tip is shown for it.
    EXPECT_FALSE(elsewhere.isAccepted());
    // The tip shown earlier has to go away.
    ASSERT_TRUE(WaitUntil([&] { return !QToolTip::isVisible(); }));
}

}  // namespace
