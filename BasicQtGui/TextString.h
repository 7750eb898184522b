#pragma once
#include <QString>

#include "ViewWidgetBase.h"

class QFontMetrics;

// A text item: the text fitted to the item's box (word-wrapped over as many
// lines as the height holds, the last one elided), highlight words on grey
// bands, and the full text as tool tip when it was cut.
class TextString : public ViewWidgetBase {
    Q_OBJECT
public:
    // Alignment values: centred, right, left.
    enum Alignment { Centred = 0, Right = 1, Left = 2 };

    explicit TextString(QWidget* host);

    void paint(QPainter* painter) override;
    // Borrows the list.
    bool setHighlightWords(QStringList* words) override;

    // In size mode 2 the item first takes the text's size in the default
    // font of that weight.
    void setText(const QString& text, bool boldText);
    void clearText();
    void fitToText();
    void setAlignment(int align);

    // The text as it fits the item: one elided line, or lines each starting
    // with a blank that the painter's word wrap breaks. Empty when not even
    // one line fits.
    QString fitTextToBox(const QString& text, const QFontMetrics& metrics) const;
    // The text with a line break wherever a line outgrows the item's width.
    QString wrapForToolTip(const QString& text, const QFontMetrics& metrics) const;

    QStringList* highlightWords = nullptr;
    QString shownText;
    QString fullText;
    bool bold = false;
    int alignment = Left;

signals:
    void toolTipStr(QString text);

public slots:
    void toolTip(int x, int y);

private:
    int highlightOffset(int textWidth, int prefixWidth) const;
    void paintHighlights(QPainter* painter, const QFontMetrics& metrics);
};

// Qt's drawing flags for an alignment value of the text items.
int textItemFlags(int alignment);
