#pragma once
#include <QFont>
#include <QFrame>
#include <QPalette>
#include <QString>

class QLabel;
class QResizeEvent;

// A frame around an inner label that shows the frame's text elided to the
// frame's width. With Qt::ElideNone (the start) the text is shown whole and
// the frame sizes itself from its minimum size; with any other mode the inner
// label may shrink down to the width of "...".
class GBQLabel : public QFrame {
    Q_OBJECT
public:
    explicit GBQLabel(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    explicit GBQLabel(const QString& text, QWidget* parent = nullptr,
                      Qt::WindowFlags flags = Qt::WindowFlags());

    // Gives the inner label the frame's size policy.
    virtual void syncSizePolicy();

    QString text() const;
    void setText(const QString& text);

    // A Qt::TextElideMode.
    int elideMode() const;
    void setElideMode(int mode);

    // The inner label's font and palette (they decide how the text looks and
    // where it is cut).
    QFont font() const;
    void setFont(const QFont& font);
    QPalette palette() const;
    void setPalette(const QPalette& palette);

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Build();
    void updateText();

    QString mFullText;
    int mElideMode;
    QLabel* mLabel;
};
