/*
 * Checks a label that elides its stored text to its width. When the label is too narrow, it shows
 * part of the text with an ellipsis and puts the full text in the tooltip; when it is wide enough,
 * it shows the whole text and clears the tooltip. The shown text is redone on resize, on a change
 * of elide mode and on setFullText, so each test first gives the label a width inside a shown
 * parent.
 */
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QWidget>

#include "GBQEllipsisLabel.h"
#include "TestScreenshot.h"

namespace {

const QString kText = QStringLiteral("The quick brown fox jumps over the lazy dog");
// The ellipsis is one character, so the shown text minus its last or first character is the part
// of the stored text that fits.
const QChar kEllipsis(0x2026);

// A label inside a shown parent, so that resizing it reaches its
// resizeEvent at once.
struct ShownLabel {
    QWidget parent;
    // Owned by parent, which deletes it when the struct is destroyed.
    GBQEllipsisLabel* label = new GBQEllipsisLabel(kText, &parent);

    ShownLabel()
    {
        parent.resize(600, 60);
        parent.show();
    }
    int TextWidth() const { return label->fontMetrics().horizontalAdvance(kText); }
};

}  // namespace

TEST(GBQEllipsisLabel, ConstructionAlignmentAndSizePolicy)
{
    GBQEllipsisLabel label(kText);
    EXPECT_EQ(label.alignment(), Qt::AlignJustify);
    EXPECT_EQ(label.sizePolicy().horizontalPolicy(), QSizePolicy::Ignored);
    EXPECT_EQ(label.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
}

TEST(GBQEllipsisLabel, NarrowShowsAPrefixAndEllipsisWithTheFullTextAsToolTip)
{
    ShownLabel shown;
    // Half the text's width, which cannot hold the whole text.
    const int narrow = shown.TextWidth() / 2;
    shown.label->resize(narrow, 24);
    const QString shownText = shown.label->text();
    ASSERT_TRUE(shownText.endsWith(kEllipsis)) << shownText.toStdString();
    const QString prefix = shownText.left(shownText.size() - 1);
    EXPECT_FALSE(prefix.isEmpty());
    EXPECT_TRUE(kText.startsWith(prefix)) << prefix.toStdString();
    EXPECT_LE(shown.label->fontMetrics().horizontalAdvance(shownText), narrow);
    EXPECT_EQ(shown.label->toolTip(), kText);
    SaveScreenshot(&shown.parent, QStringLiteral("narrow"));

    shown.label->resize(shown.TextWidth() + 20, 24);
    EXPECT_EQ(shown.label->text(), kText);
    EXPECT_TRUE(shown.label->toolTip().isEmpty());
    SaveScreenshot(&shown.parent, QStringLiteral("wide"));
}

TEST(GBQEllipsisLabel, ElideModeChangeElidesTheStoredTextAgain)
{
    ShownLabel shown;
    shown.label->resize(shown.TextWidth() / 2, 24);
    shown.label->setElideMode(Qt::ElideLeft);
    const QString shownText = shown.label->text();
    ASSERT_TRUE(shownText.startsWith(kEllipsis)) << shownText.toStdString();
    EXPECT_TRUE(kText.endsWith(shownText.mid(1)));
    EXPECT_EQ(shown.label->toolTip(), kText);

    shown.label->setElideMode(Qt::ElideNone);
    EXPECT_EQ(shown.label->text(), kText);
    EXPECT_TRUE(shown.label->toolTip().isEmpty());
}

TEST(GBQEllipsisLabel, SetFullTextElidesToTheCurrentWidth)
{
    ShownLabel shown;
    shown.label->resize(shown.TextWidth() + 20, 24);
    // Twice the text cannot fit a width that is only 20 pixels wider than the text once.
    const QString longer = kText + kText;
    shown.label->setFullText(longer);
    EXPECT_TRUE(shown.label->text().endsWith(kEllipsis));
    EXPECT_EQ(shown.label->toolTip(), longer);
    shown.label->setFullText(QStringLiteral("short"));
    EXPECT_EQ(shown.label->text(), QStringLiteral("short"));
    EXPECT_TRUE(shown.label->toolTip().isEmpty());
}
