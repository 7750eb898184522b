#pragma once
#include <QFrame>
#include <QSize>
#include <QString>

class QPaintEvent;
class QStyleOptionHeader;

// A raised panel whose title is drawn as one header section across its top.
// The room for the header is taken as contents margin at construction.
class GQUIFlatGroupBox : public QFrame {
public:
    GQUIFlatGroupBox(const QString& title, QWidget* parent);

    // Repaints and updates the geometry when the title changes; the contents
    // margins stay as they were made.
    void SetTitle(const QString& title);
    const QString& GetTitle() const { return mTitle; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    // A single header section showing the title; a null option is ignored.
    void InitHeaderStyleOption(QStyleOptionHeader* option) const;

private:
    // What the style makes of a header section holding a space and the title.
    QSize HeaderSize() const;

    QString mTitle;
};
