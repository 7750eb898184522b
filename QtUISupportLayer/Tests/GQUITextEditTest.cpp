// The text field's placeholder in the pixels of a grab: half-alpha text
// colour over the base colour, one elided line, gone with the focus or a
// text, on the right for right-to-left text.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QTest>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

#include "GQUITextEdit.h"
#include "TestScreenshot.h"

namespace {

// The pixels of the field's viewport that differ from its base colour.
struct Ink {
    // Number of viewport pixels whose colour differs from the base colour; zero means nothing is
    // painted over the background.
    int count = 0;
    QRect bounds;
    // Starts at 255, the lightest grey, so the first painted pixel lowers it; with no painted
    // pixels it stays 255.
    int darkest = 255;  // lowest grey level
};

// Grabs the viewport as it is painted now and tests every pixel against the palette's Base colour,
// adding each differing pixel to the count, the bounding rectangle and the darkest grey.
// Half-alpha black over white comes out near grey 127, while fully black text gets close to 0.
Ink InkOf(GQUITextEdit& edit)
{
    const QImage image = edit.viewport()->grab().toImage();
    const QRgb base = edit.palette().color(QPalette::Base).rgb();
    Ink ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // The 0xFFFFFF mask drops the alpha byte, so only the red, green and blue values
            // decide whether a pixel counts as painted.
            if ((pixel & 0xFFFFFF) == (base & 0xFFFFFF))
                continue;
            ++ink.count;
            // The bounds start as a null rectangle, so the first painted pixel becomes the whole
            // rectangle; each later pixel widens it.
            ink.bounds |= QRect(x, y, 1, 1);
            ink.darkest = std::min(ink.darkest, qGray(pixel));
        }
    return ink;
}

// Two fields stacked in one shown window: the one under test, and a second one that takes the
// focus, because the placeholder is only painted while the field has no focus and no text.
class TextEdit : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A white base and black text make the expected placeholder grey exactly computable and
        // keep the base comparison in InkOf exact.
        QPalette palette = edit->palette();
        palette.setColor(QPalette::Base, Qt::white);
        palette.setColor(QPalette::Text, Qt::black);
        edit->setPalette(palette);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(edit);
        layout->addWidget(other);
        window.resize(220, 140);
        window.show();
        // The window has to be active before any setFocus call can give a widget the focus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        other->setFocus();
        QApplication::processEvents();
    }
    // Height of one line in the document's default font; a single-line placeholder lies between
    // the margin and the margin plus this height.
    int LineHeight() const { return QFontMetrics(edit->document()->defaultFont()).height(); }
    int Margin() const { return int(edit->document()->documentMargin()); }

    QWidget window;
    // Members are built in declaration order, so window already exists when both fields are
    // parented to it; it owns and deletes them.
    GQUITextEdit* edit = new GQUITextEdit(&window);
    GQUITextEdit* other = new GQUITextEdit(&window);
};

TEST_F(TextEdit, ThePlaceholderIsHalfTheTextColourOnOneLine)
{
    // An empty, unfocused field without a placeholder paints only its base colour.
    EXPECT_EQ(InkOf(*edit).count, 0) << "nothing without a placeholder";
    edit->SetPlaceholderText("Notes for the printer");
    QApplication::processEvents();
    const Ink ink = InkOf(*edit);
    ASSERT_GT(ink.count, 20);
    SaveScreenshot(edit);
    // Black at alpha 128 over white: grey 127, never darker.
    EXPECT_NEAR(ink.darkest, 127, 3);
    EXPECT_GE(ink.bounds.top(), Margin());
    EXPECT_LT(ink.bounds.bottom(), Margin() + LineHeight());
    EXPECT_LT(ink.bounds.left(), edit->viewport()->width() / 2) << "left aligned";
}

TEST_F(TextEdit, ALongPlaceholderIsElidedToTheLine)
{
    // Six repeats are far wider than a 220-pixel window, so the text has to be elided.
    const QString longText = QString("A placeholder far too long for the field ").repeated(6);
    edit->SetPlaceholderText(longText);
    QApplication::processEvents();
    const QImage shown = edit->viewport()->grab().toImage();
    EXPECT_LT(InkOf(*edit).bounds.bottom(), Margin() + LineHeight()) << "one line only";
    // The same field given the elided text itself paints the same pixels.
    const QFontMetrics metrics(edit->document()->defaultFont());
    // Mirrors the width the field elides to: the viewport less the document margin on both sides,
    // narrowed further by a negative least left bearing. The final pixel comparison only holds if
    // this width matches the field's own.
    int width = edit->viewport()->width() - 2 * Margin();
    if (metrics.minLeftBearing() < 0)
        width += metrics.minLeftBearing();
    const QString elided = metrics.elidedText(longText, Qt::ElideRight, width);
    ASSERT_NE(elided, longText);
    // U+2026 is the single-character ellipsis that elidedText puts at the cut.
    ASSERT_TRUE(elided.endsWith(QChar(0x2026)));
    edit->SetPlaceholderText(elided);
    QApplication::processEvents();
    // Identical grabs prove the field drew exactly this elided string, not a wrapped or
    // differently cut one.
    EXPECT_EQ(edit->viewport()->grab().toImage(), shown);
}

TEST_F(TextEdit, FocusOrTextHidesThePlaceholder)
{
    edit->SetPlaceholderText("Notes for the printer");
    QApplication::processEvents();
    const int placeholderInk = InkOf(*edit).count;
    ASSERT_GT(placeholderInk, 0);
    edit->setFocus();
    ASSERT_TRUE(edit->hasFocus());
    QApplication::processEvents();
    // Focused: no placeholder; at most the text cursor's one column.
    const Ink focused = InkOf(*edit);
    // Allows up to 2 pixels of width, enough for the text cursor's column and too narrow for any
    // placeholder text.
    EXPECT_LE(focused.bounds.width(), 2) << focused.count;
    QTest::keyClicks(edit, "Typed");
    other->setFocus();
    QApplication::processEvents();
    const Ink typed = InkOf(*edit);
    // Typed text is drawn in the full black text colour, well below the placeholder's grey near
    // 127.
    EXPECT_LT(typed.darkest, 60) << "typed text is drawn in the full text colour";
    EXPECT_EQ(edit->toPlainText(), "Typed");
    // Emptied again without the focus: the placeholder is back.
    edit->clear();
    QApplication::processEvents();
    EXPECT_NEAR(InkOf(*edit).darkest, 127, 3);
}

TEST_F(TextEdit, RightToLeftPlaceholderSitsAtTheRight)
{
    // The direction is set on the document's default text option; the placeholder is expected to
    // follow it.
    QTextOption option = edit->document()->defaultTextOption();
    option.setTextDirection(Qt::RightToLeft);
    edit->document()->setDefaultTextOption(option);
    edit->SetPlaceholderText(QString::fromUtf8("\u05D4\u05E2\u05E8\u05D5\u05EA"));
    QApplication::processEvents();
    const Ink ink = InkOf(*edit);
    ASSERT_GT(ink.count, 0);
    EXPECT_GT(ink.bounds.left(), edit->viewport()->width() / 2);
    // The ink's right edge has to reach the right margin, within 3 pixels.
    EXPECT_GE(ink.bounds.right(), edit->viewport()->width() - Margin() - 3);
}

}  // namespace
