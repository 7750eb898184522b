/*
 * A single text item that fits its text into its box, wrapping words over as many lines as the box
 * height allows and eliding the last line. It paints grey bands behind highlight words, placed
 * according to the alignment. The text last painted stays in shownText, so toolTip can tell
 * whether it was cut and then emit the full text wrapped to the box width. textItemFlags maps an
 * alignment to drawText flags and is shared with the column item. With sizeMode 2, setText resizes
 * the item to the text as measured in a default font of the chosen weight.
 */
#include "TextString.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QStringList>

#include <algorithm>

namespace {

constexpr float cInitialWidth = 240;
constexpr float cInitialHeight = 18;
constexpr int cBoldWeight = 75;
constexpr int cNormalWeight = 50;
const QColor cHighlightBand(150, 150, 150);

QFont DefaultFont(bool bold)
{
    QFont font;
    font.setWeight(bold ? cBoldWeight : cNormalWeight);
    return font;
}

// A text fits when eliding it to the width leaves it unchanged.
bool Fits(const QFontMetrics& metrics, const QString& text, int width)
{
    return metrics.elidedText(text, Qt::ElideRight, width) == text;
}

}  // namespace

int textItemFlags(int alignment)
{
    switch (alignment) {
    // Only the centred case also centres vertically.
    case TextString::Centred: return Qt::TextWordWrap | Qt::AlignHCenter | Qt::AlignVCenter;
    case TextString::Right: return Qt::TextWordWrap | Qt::AlignRight;
    default: return Qt::TextWordWrap | Qt::AlignLeft;
    }
}

TextString::TextString(QWidget* host) : ViewWidgetBase(host)
{
    setSize(cInitialWidth, cInitialHeight);
}

bool TextString::setHighlightWords(QStringList* words)
{
    highlightWords = words;
    return true;
}

void TextString::setText(const QString& text, bool boldText)
{
    // The size is measured with the new weight before it is stored.
    if (sizeMode == 2) {
        const QFontMetrics metrics(DefaultFont(boldText));
        setWidth(float(metrics.horizontalAdvance(text)));
        setHeight(float(metrics.height()));
    }
    bold = boldText;
    fullText = text;
}

void TextString::clearText()
{
    fullText = QString();
}

void TextString::fitToText()
{
    // The size is measured with a default font, whatever the bold setting.
    const QFontMetrics metrics{QFont()};
    setSize(float(metrics.horizontalAdvance(fullText)), float(metrics.height()));
}

void TextString::setAlignment(int align)
{
    alignment = align;
}

QString TextString::fitTextToBox(const QString& text, const QFontMetrics& metrics) const
{
    // A box smaller than a pixel shows nothing.
    if (width < 1 || height < 1)
        return QString();
    const int boxWidth = int(width);
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Lines are the text width over the box width plus one, capped by the rows that fit. A
    // 500-pixel text in a 240x40 box with a font height of 16 gives min(3, 2) = 2.
    const int lines = std::min(int(metrics.horizontalAdvance(text) / width) + 1,
                               int(height / metrics.height()));
    if (lines < 1)
        return QString();
    if (lines == 1)
        return metrics.elidedText(text, Qt::ElideRight, boxWidth);
    QString result;
    int next = 0;
    // Each line greedily takes words while it still fits. Its leading space also separates it from
    // the previous line in the joined result, and drawText's word wrap breaks it again.
    for (int line = 0; line < lines; ++line) {
        QString current;
        while (next < words.size()) {
            const QString longer = current + QLatin1Char(' ') + words[next];
            if (!Fits(metrics, longer, boxWidth))
                break;
            current = longer;
            ++next;
        }
        if (line == lines - 1) {
            // The word that did not fit goes on the last line, so that the
            // elision marks the cut; the text's own last word does not.
            if (next < words.size() - 1)
                current += QLatin1Char(' ') + words[next];
            current = metrics.elidedText(current, Qt::ElideRight, boxWidth);
        }
        result += current;
    }
    return result;
}

QString TextString::wrapForToolTip(const QString& text, const QFontMetrics& metrics) const
{
    // A text narrower than the box, or any text when the box has no width, comes back unwrapped.
    if (width < 1 || int(metrics.horizontalAdvance(text) / width) == 0)
        return text;
    const int boxWidth = int(width);
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QString result;
    QString line;
    for (int i = 0; i < words.size(); ++i) {
        result += words[i] + QLatin1Char(' ');
        line += words[i] + QLatin1Char(' ');
        // A newline follows the first word that makes the running line too wide, so that word
        // stays on its line. No break comes after the last word.
        if (i + 1 < words.size() && !Fits(metrics, line, boxWidth)) {
            line.clear();
            result += QLatin1Char('\n');
        }
    }
    return result;
}

void TextString::toolTip(int px, int py)
{
    if (!contains(float(px), float(py)))
        return;
    // Uncut text sends an empty tooltip.
    if (shownText == fullText)
        emit toolTipStr(QString());
    else
        emit toolTipStr(wrapForToolTip(fullText, QFontMetrics(QFont())));
}

int TextString::highlightOffset(int textWidth, int prefixWidth) const
{
    switch (alignment) {
    // A 100-pixel text in a 240-pixel box, with 30 pixels before the match, gives (240 - 100) *
    // 0.5 + 30 = 100 when centred and 170 when right-aligned.
    case Centred: return int((width - textWidth) * 0.5f + prefixWidth);
    case Right: return int(width - textWidth + prefixWidth);
    default: return prefixWidth;
    }
}

void TextString::paintHighlights(QPainter* painter, const QFontMetrics& metrics)
{
    const QString upperShown = shownText.toUpper();
    const int textWidth = metrics.horizontalAdvance(shownText);
    for (const QString& word : *highlightWords) {
        // Each word is matched case-insensitively, and only its first occurrence is marked.
        const int at = upperShown.indexOf(word.toUpper());
        if (at < 0)
            continue;
        const int matchWidth = metrics.horizontalAdvance(shownText.mid(at, word.size()));
        const int prefixWidth = metrics.horizontalAdvance(shownText.left(at));
        const int offset = highlightOffset(textWidth, prefixWidth);
        painter->fillRect(QRect(int(x) + offset - 1, int(y), matchWidth + 1, metrics.height() + 2),
                          cHighlightBand);
    }
}

void TextString::paint(QPainter* painter)
{
    if (!painter || !visible)
        return;
    QFont font = painter->font();
    font.setWeight(bold ? cBoldWeight : cNormalWeight);
    painter->setFont(font);
    const QFontMetrics metrics = painter->fontMetrics();
    // The fitted text is recomputed on every paint with the painter's own font.
    shownText = fitTextToBox(fullText, metrics);
    if (highlightWords)
        paintHighlights(painter, metrics);
    painter->drawText(QRect(int(x), int(y), int(width), int(height)), textItemFlags(alignment),
                      shownText);
    // The weight is set back to normal, so the painter is not left bold for whatever it draws
    // next.
    font.setWeight(cNormalWeight);
    painter->setFont(font);
}
