/*
 * Tests GBQMessageBox's width helpers by reading back the QGridLayout that its QMessageBox base
 * builds. fitWidthToText and ensureMinimumWidth are expected to add one spacer item in a new
 * bottom row, in the text label's column, and on later calls only to resize that spacer. The
 * helpers find the label by the object name Qt gives it, list every spacer with its cell, and
 * measure lines in the box's font, so expected widths follow whatever font the platform uses. The
 * tests cover the wider-line-plus-50 rule, empty and blank lines, the geometry once shown, and a
 * layout rebuilt by setDetailedText getting a fresh spacer.
 */
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QSpacerItem>
#include <QTest>

#include "GBQMessageBox.h"
#include "TestScreenshot.h"

namespace {

// Two lines of clearly different widths, so the longer one decides the expected spacer width in
// any font.
const QString kShortLine = QStringLiteral("Short line.");
const QString kLongLine =
    QStringLiteral("This second line is a good deal longer than the first one is.");

QGridLayout* Grid(QMessageBox& box)
{
    // qobject_cast yields null if the box's layout is not a grid; the first test asserts it is a
    // grid before using it.
    return qobject_cast<QGridLayout*>(box.layout());
}

// The column of the box's text label as its layout holds it.
int TextColumn(QMessageBox& box)
{
    QGridLayout* grid = Grid(box);
    // Only column is returned; the other outputs are there because getItemPosition's signature
    // needs them.
    int row = 0, column = -1, rowSpan = 0, columnSpan = 0;
    // The label is found by the object name Qt's message box gives its text label, and its index
    // in the layout gives its cell.
    grid->getItemPosition(grid->indexOf(box.findChild<QLabel*>("qt_msgbox_label")), &row,
                          &column, &rowSpan, &columnSpan);
    return column;
}

// Every spacer item in the grid with its cell.
struct PlacedSpacer {
    // row and column are the spacer's top-left cell; size is its sizeHint, which the tests expect
    // to be the asked-for width with height 0.
    int row;
    int column;
    QSize size;
};

std::vector<PlacedSpacer> Spacers(QGridLayout* grid)
{
    std::vector<PlacedSpacer> spacers;
    // Items are visited in layout order, and the tests take spacers.back() to be the one just
    // added.
    for (int i = 0; i < grid->count(); ++i) {
        // spacerItem() is non-null only for spacer items, so widgets and nested layouts are
        // skipped.
        if (QSpacerItem* spacer = grid->itemAt(i)->spacerItem()) {
            int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
            grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
            spacers.push_back({row, column, spacer->sizeHint()});
        }
    }
    return spacers;
}

int Width(QMessageBox& box, const QString& line)
{
    // Measured in the box's own font, so expected widths match what the box itself would measure.
    return QFontMetrics(box.font()).horizontalAdvance(line);
}

}  // namespace

TEST(GBQMessageBox, FitWidthToTextAddsTheWiderLinePlus50UnderTheText)
{
    GBQMessageBox box(QMessageBox::Information, QStringLiteral("Notice"),
                      kShortLine + "\n" + kLongLine, QMessageBox::Ok);
    QGridLayout* grid = Grid(box);
    ASSERT_NE(grid, nullptr);
    const int rowsBefore = grid->rowCount();
    const size_t spacersBefore = Spacers(grid).size();
    // Each line is measured on its own; for example lines of 60 and 390 pixels give an expected
    // spacer width of 440.
    const int expected = std::max(Width(box, kShortLine), Width(box, kLongLine)) + 50;

    box.fitWidthToText(kShortLine + "\n" + kLongLine);

    // The spacer gets its own new row, one past the old last row, and exactly one spacer is added.
    EXPECT_EQ(grid->rowCount(), rowsBefore + 1);
    const std::vector<PlacedSpacer> spacers = Spacers(grid);
    ASSERT_EQ(spacers.size(), spacersBefore + 1);
    const PlacedSpacer& added = spacers.back();
    EXPECT_EQ(added.row, rowsBefore);
    EXPECT_EQ(added.column, TextColumn(box));
    EXPECT_EQ(added.size, QSize(expected, 0));

    // A narrower text leaves it; a wider one widens the same spacer.
    box.fitWidthToText(kShortLine);
    EXPECT_EQ(Spacers(grid).back().size.width(), expected);
    // A width larger than the current one widens the existing spacer rather than adding another
    // row, as the counts after it check.
    box.ensureMinimumWidth(expected + 40);
    EXPECT_EQ(Spacers(grid).size(), spacersBefore + 1);
    EXPECT_EQ(Spacers(grid).back().size.width(), expected + 40);
    EXPECT_EQ(grid->rowCount(), rowsBefore + 1);
}

TEST(GBQMessageBox, TextColumnIsThatOfTheTextLabel)
{
    GBQMessageBox box(QMessageBox::Warning, QStringLiteral("Notice"), kShortLine);
    // Qt 5 puts the icon in column 0 and the text in column 2.
    EXPECT_EQ(TextColumn(box), 2);
    // The spacer follows the label's column, so it widens the text column and not the icon's.
    box.ensureMinimumWidth(120);
    EXPECT_EQ(Spacers(Grid(box)).back().column, 2);
}

TEST(GBQMessageBox, EmptyLinesAddNothing)
{
    // A null string, a lone newline and three newlines hold no non-empty line, so neither a row
    // nor a spacer may appear; text.size() in the messages tells the cases apart (0, 1 and 3).
    for (const QString& text : {QString(), QStringLiteral("\n"), QStringLiteral("\n\n\n")}) {
        GBQMessageBox box;
        box.setText(QStringLiteral("Text"));
        QGridLayout* grid = Grid(box);
        const int rows = grid->rowCount();
        const size_t spacers = Spacers(grid).size();
        box.fitWidthToText(text);
        EXPECT_EQ(grid->rowCount(), rows) << text.size();
        EXPECT_EQ(Spacers(grid).size(), spacers) << text.size();
    }
}

TEST(GBQMessageBox, EmptyLinesAmongTextAreKept)
{
    GBQMessageBox box;
    box.setText(QStringLiteral("Text"));
    // Leading and trailing empty lines do not change the widest line: the spacer is still the long
    // line's width plus 50.
    box.fitWidthToText("\n" + kLongLine + "\n\n");
    EXPECT_EQ(Spacers(Grid(box)).back().size.width(), Width(box, kLongLine) + 50);
}

TEST(GBQMessageBox, ShownBoxIsAtLeastThatWideInItsTextColumn)
{
    GBQMessageBox box(QMessageBox::Information, QStringLiteral("Notice"),
                      kShortLine + "\n" + kLongLine, QMessageBox::Ok);
    const int expected = Width(box, kLongLine) + 50;
    box.fitWidthToText(kShortLine + "\n" + kLongLine);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    QGridLayout* grid = Grid(box);
    // rowCount() - 1 is the spacer's row; once shown, the layout must give that row's text cell at
    // least the spacer's width.
    EXPECT_GE(grid->cellRect(grid->rowCount() - 1, TextColumn(box)).width(), expected);
    EXPECT_GE(box.findChild<QLabel*>("qt_msgbox_label")->width(), expected);
    SaveScreenshot(&box);
}

// Adding the detailed text makes the box build a new layout and delete the
// old one with the spacer in it; the next call puts a new spacer in the new
// layout.
TEST(GBQMessageBox, NewLayoutGetsANewSpacer)
{
    GBQMessageBox box(QMessageBox::Information, QStringLiteral("Notice"), kShortLine);
    box.ensureMinimumWidth(300);
    // QPointer clears itself when the old layout is deleted, which is how the test sees the
    // rebuild.
    QPointer<QLayout> before = box.layout();
    box.setDetailedText(QStringLiteral("Details"));
    ASSERT_TRUE(before.isNull()) << "the box kept its layout; this test shows nothing";
    box.ensureMinimumWidth(200);
    QGridLayout* grid = Grid(box);
    const PlacedSpacer added = Spacers(grid).back();
    // The new spacer has only this call's width, 200, not the 300 asked for before: the old spacer
    // went with the old layout.
    EXPECT_EQ(added.size, QSize(200, 0));
    EXPECT_EQ(added.row, grid->rowCount() - 1);
    EXPECT_EQ(added.column, TextColumn(box));
}
