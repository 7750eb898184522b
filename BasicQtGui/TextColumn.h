#pragma once
#include <QList>
#include <QString>

#include "TextLine.h"
#include "ViewWidgetBase.h"

// A column of text lines, one font height apart below an empty first band,
// each elided to the column's width. Two columns can be linked: the slave
// draws the master's lines, and only while the master is hidden.
class TextColumn : public ViewWidgetBase {
    Q_OBJECT
public:
    explicit TextColumn(QWidget* host);
    // A linked column forgets this one.
    ~TextColumn() override;
    TextColumn(const TextColumn&) = delete;
    TextColumn& operator=(const TextColumn&) = delete;

    // A master passes its width on to its slave.
    void setWidth(float newWidth) override;
    // A hidden linked column still counts as visible while its linked column
    // is shown and has room for the lines.
    bool isVisible() const override;
    void paint(QPainter* painter) override;
    // This column becomes the master of another TextColumn (anything else
    // is ignored): the other draws this one's lines and highlight words.
    void linkTo(ViewWidgetBase* other) override;
    // True when there are no lines.
    bool contentFlag() const override;
    // Borrows the words; with values, only lines of those values are
    // highlighted.
    virtual bool setHighlight(QStringList* words, const QList<int>* values);

    void addLine(const QString& text, int value);
    void clearLines();
    // The lines the height holds below the empty first band.
    int capacity() const;
    // Moves all of the other's lines here when they fit together.
    bool mergeFrom(TextColumn* other);
    // Moves the other's first lines here until this one is full.
    bool fillFrom(TextColumn* other);
    void takeAllFrom(TextColumn* other);

    QList<TextLine> ownLines;
    QList<TextLine>* lines;
    QStringList* highlightWords = nullptr;
    QList<int> highlightValues;
    bool bold = false;
    int alignment = 2;
    TextColumn* linkedColumn = nullptr;
    int lineHeight = 14;

signals:
    void toolTipStr(QString text);

public slots:
    void toolTip(int x, int y);

private:
    bool drawn() const;
    void paintHighlights(QPainter* painter, const TextLine& line, int top, int fontHeight);
};
