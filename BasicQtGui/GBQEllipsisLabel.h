#pragma once
#include <QLabel>
#include <QString>

class QResizeEvent;

// A one-line label that shortens a text too wide for it with an ellipsis
// (at the right unless told otherwise) and then offers the whole text as its
// tool tip. It takes whatever width its layout gives it (horizontal policy
// Ignored), so the text is elided again at every resize.
class GBQEllipsisLabel : public QLabel {
    Q_OBJECT
public:
    explicit GBQEllipsisLabel(const QString& text = QString(), QWidget* parent = nullptr);

    // Stores the whole text and shows it elided to the label's current width.
    virtual void setFullText(const QString& text);

    // A Qt::TextElideMode; a change elides the stored text again.
    void setElideMode(int mode);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int mElideMode;
    QString mFullText;
};
