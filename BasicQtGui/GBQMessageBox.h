#pragma once
#include <QMessageBox>
#include <QPointer>
#include <QString>

class QGridLayout;
class QSpacerItem;

// A message box that can be kept at least as wide as a given width, or as
// its widest line, in the column of its text, so that long lines are not
// wrapped into a narrow box.
class GBQMessageBox : public QMessageBox {
    Q_OBJECT
public:
    explicit GBQMessageBox(QWidget* parent = nullptr);
    GBQMessageBox(QMessageBox::Icon icon, const QString& title, const QString& text,
                  QMessageBox::StandardButtons buttons = QMessageBox::NoButton,
                  QWidget* parent = nullptr,
                  Qt::WindowFlags flags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);

    // Keeps the text column at least `width` pixels wide; a later, smaller
    // width never narrows it.
    void ensureMinimumWidth(int width);

    // Keeps the text column at least as wide as the widest line of `text`
    // (measured with the box's font) plus 50 pixels.
    void fitWidthToText(const QString& text);

private:
    int TextColumn(QGridLayout* grid) const;

    QSpacerItem* mWidthSpacer = nullptr;
    // The layout that owns the spacer: QMessageBox builds a new layout when
    // parts such as the detailed text or the check box are added, and the
    // old one takes the spacer with it.
    QPointer<QGridLayout> mSpacerLayout;
};
