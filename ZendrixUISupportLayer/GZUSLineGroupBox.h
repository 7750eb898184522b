#pragma once
#include <QCheckBox>
#include <QSize>

// A light group box: its title is a check box followed by a thin sunken
// line, and its children sit below the title, indented by 8 pixels. Only the
// title is clickable; ticking it can turn the box's layout on and off.
//
// Display flags: bit 1 hides the title (no check box, no line, presses and
// releases swallowed, its height gone from the top margin and the size
// hints); bit 2 leaves the contents out of the size hints.
class GZUSLineGroupBox : public QCheckBox {
    Q_OBJECT

public:
    enum DisplayFlag { cHideTitle = 1, cIgnoreContentsSize = 2 };

    // With `toggleLayout` the title's state enables and disables the layout.
    GZUSLineGroupBox(QWidget* parent, const QString& title, bool toggleLayout);

    // Clearing bit 1 later does not bring the top margin back.
    void SetDisplayFlags(int flags);
    // The size a check box with the title would ask for.
    QSize GetTitleSize() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected slots:
    // The box's layout, if any, is enabled exactly when the title is ticked.
    void OnStateChanged(int state);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& point) const override;

private:
    QRect TitleRect() const;
    QSize CombinedHint(const QSize& contents) const;

    int mDisplayFlags;
};
