#include "TextColumn.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStringList>

#include "TextString.h"

namespace {

constexpr float cInitialWidth = 150;
constexpr float cInitialHeight = 65;
constexpr int cBoldWeight = 75;
constexpr int cNormalWeight = 50;
const QColor cHighlightBand(150, 150, 150);

}  // namespace

// lines points at this column's own list until linkTo makes this column a slave.
TextColumn::TextColumn(QWidget* host) : ViewWidgetBase(host), lines(&ownLines)
{
    setSize(cInitialWidth, cInitialHeight);
}

TextColumn::~TextColumn()
{
    // The link is undone only while the partner still points back here.
    if (!linkedColumn || linkedColumn->linkedColumn != this)
        return;
    // The partner must not keep drawing lines that go with this column.
    if (linkedColumn->lines == &ownLines)
        linkedColumn->lines = &linkedColumn->ownLines;
    linkedColumn->linkedColumn = nullptr;
}

void TextColumn::setWidth(float newWidth)
{
    ViewWidgetBase::setWidth(newWidth);
    // Only the master passes its width on, so two linked columns do not call each other forever.
    if (linkedColumn && !slaveColumn)
        linkedColumn->setWidth(newWidth);
}

bool TextColumn::isVisible() const
{
    // An unlinked column, or a column whose own flag is set, reports that flag. A hidden linked
    // column counts as visible when its partner is visible and its lines plus the first band fit
    // in the partner's height: 4 lines of 16 need 80 < 100.
    if (!linkedColumn || visible)
        return visible;
    return linkedColumn->visible && (lines->size() + 1) * lineHeight < int(linkedColumn->height);
}

void TextColumn::linkTo(ViewWidgetBase* other)
{
    // qobject_cast yields null for items that are not text columns.
    auto* column = qobject_cast<TextColumn*>(other);
    // A column linked to itself would be its own master and slave.
    if (!column || column == this)
        return;
    // The calling column becomes master. The other becomes its slave, showing the master's lines
    // and highlight words.
    linkedColumn = column;
    column->linkedColumn = this;
    column->slaveColumn = true;
    column->lines = &ownLines;
    column->highlightWords = highlightWords;
    slaveColumn = false;
}

bool TextColumn::contentFlag() const
{
    // Reports true when there is nothing to show.
    return lines->isEmpty();
}

bool TextColumn::setHighlight(QStringList* words, const QList<int>* values)
{
    highlightWords = words;
    // A null values pointer keeps the previous list. An empty list lets every line be highlighted.
    if (values)
        highlightValues = *values;
    return true;
}

void TextColumn::addLine(const QString& text, int value)
{
    // Both texts start equal; paint elides the shown one.
    ownLines.append(TextLine{text, text, value});
}

void TextColumn::clearLines()
{
    ownLines.clear();
}

int TextColumn::capacity() const
{
    // Rows left after the empty first band: height 100 with lineHeight 16 gives 6 - 1 = 5. A
    // non-positive lineHeight gives 0.
    return lineHeight > 0 ? int(height / lineHeight) - 1 : 0;
}

bool TextColumn::mergeFrom(TextColumn* other)
{
    // Lines move only if all of them fit; otherwise nothing moves.
    if (!other || other == this || capacity() < ownLines.size() + other->ownLines.size())
        return false;
    takeAllFrom(other);
    return true;
}

bool TextColumn::fillFrom(TextColumn* other)
{
    if (!other || other == this || ownLines.size() >= capacity())
        return false;
    // Lines leave the other column from its front, keeping their order, until this column is full.
    // The call returns true even if the other column runs out.
    while (ownLines.size() < capacity() && !other->ownLines.isEmpty())
        ownLines.append(other->ownLines.takeFirst());
    return true;
}

void TextColumn::takeAllFrom(TextColumn* other)
{
    if (!other || other == this)
        return;
    ownLines.append(other->ownLines);
    // The other column's lines are cleared after being copied, so no line is held twice.
    other->ownLines.clear();
}

void TextColumn::toolTip(int px, int py)
{
    if (!contains(float(px), float(py)))
        return;
    // With y 10, py 45 and lineHeight 16, int(2.19) - 1 = 1 picks the second line. A point in the
    // first band gives -1 and no tooltip.
    const int row = int((float(py) - y) / lineHeight) - 1;
    if (row < 0 || row >= lines->size())
        return;
    const TextLine& line = lines->at(row);
    // An unelided line sends an empty tooltip.
    emit toolTipStr(line.shownText == line.fullText ? QString() : line.fullText);
}

bool TextColumn::drawn() const
{
    // A slave only stands in while its master is hidden.
    return visible && !(slaveColumn && linkedColumn && linkedColumn->visible);
}

void TextColumn::paintHighlights(QPainter* painter, const TextLine& line, int top, int fontHeight)
{
    // Only lines whose value is listed are marked, unless the list is empty.
    if (!highlightValues.isEmpty() && !highlightValues.contains(line.value))
        return;
    const QFontMetrics metrics = painter->fontMetrics();
    const QString upperShown = line.shownText.toUpper();
    for (const QString& word : *highlightWords) {
        // Each word is matched case-insensitively, and only its first occurrence is marked.
        const int at = upperShown.indexOf(word.toUpper());
        if (at < 0)
            continue;
        const int prefixWidth = metrics.horizontalAdvance(line.shownText.left(at));
        const int matchWidth = metrics.horizontalAdvance(line.shownText.mid(at, word.size()));
        // Rows top + 2 to top + fontHeight - 2.
        painter->fillRect(QRect(int(x) + prefixWidth - 1, top + 2, matchWidth + 1, fontHeight - 3),
                          cHighlightBand);
    }
}

void TextColumn::paint(QPainter* painter)
{
    if (!painter || !drawn())
        return;
    QFont font = painter->font();
    font.setWeight(bold ? cBoldWeight : cNormalWeight);
    painter->setFont(font);
    const QFontMetrics metrics = painter->fontMetrics();
    const int fontHeight = metrics.height();
    const int flags = textItemFlags(alignment);
    // Lines are drawn while their top offset stays below the height. A height of 65 with a font
    // height of 16 draws 4 lines, at offsets 16 to 64.
    for (int i = 0; i < lines->size() && (i + 1) * fontHeight < int(height); ++i) {
        TextLine& line = (*lines)[i];
        // The first band of one font height stays empty.
        const int top = int(y) + (i + 1) * fontHeight;
        // shownText is refreshed on each paint, so toolTip compares against the last drawn
        // elision.
        line.shownText = metrics.elidedText(line.fullText, Qt::ElideRight, int(width));
        if (highlightWords)
            paintHighlights(painter, line, top, fontHeight);
        painter->drawText(QRect(int(x), top, int(width), fontHeight), flags, line.shownText);
    }
}
