#pragma once
#include <QString>
#include <QWidget>

class GQUIExpandCollapseButton;

// A light disclosure widget around an existing content widget: the button,
// an optional title widget beside it, the content below, and an optional
// etched separator line. Every change of state, by click or by call, is
// reported with StateChanged().
class GQUIExpandCollapseWidget : public QWidget {
    Q_OBJECT

public:
    // Where the separator line goes.
    enum SeparatorMode {
        cNoSeparator = 0,
        cSeparatorAbove = 1,       // above the title row
        cSeparatorBesideTitle = 2, // right of the title, filling the row
        cSeparatorBelow = 3        // below the content
    };

    // The content widget is required. A non-empty title becomes a QLabel as
    // title widget. With contentUnderTitle the content lines up under the
    // title, clear of the button's column; otherwise it spans both columns.
    GQUIExpandCollapseWidget(QWidget* content, bool contentUnderTitle, int separatorMode,
                             bool expanded, QString title, QWidget* parent);
    // The same with a caller-made title widget, which may be null.
    GQUIExpandCollapseWidget(QWidget* content, bool contentUnderTitle, int separatorMode,
                             bool expanded, QWidget* titleWidget, QWidget* parent);

    // Reports also when the state does not change.
    void SetExpanded(bool expanded);
    bool IsExpanded() const;
    void Toggle();

    // Both do nothing unless the title widget is a QLabel.
    void SetTitle(const QString& title);
    void SetTitleBold(bool bold);

signals:
    void StateChanged();

private slots:
    void ExpandCollapseButtonClicked();

private:
    void BuildLayout(bool contentUnderTitle, int separatorMode, bool expanded);
    QWidget* NewSeparator();

    QWidget* mContentWidget;
    QWidget* mTitleWidget;
    GQUIExpandCollapseButton* mDisclosureButton;
};
