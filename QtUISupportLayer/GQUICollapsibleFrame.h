#pragma once
#include <QString>
#include <QWidget>

class GQUIExpandCollapseButton;
class QGridLayout;
class QLabel;

// A titled frame with a disclosure button, an optional header widget right of
// the title and an optional content widget below. The title may differ
// between the two states. The state lives in the button alone; title, content
// and header visibility follow from it each time a state is applied.
//
// Grid of three columns: (0,0) button, (0,1) title, (0,2) header widget, row 1
// the content widget across all three. Only a click on the button reports a
// state (StateChanged with the pane id); programmatic changes report nothing.
class GQUICollapsibleFrame : public QWidget {
    Q_OBJECT

public:
    // Bits of the header-widget mode. With neither of the first two the header
    // widget shows exactly while the frame is expanded.
    enum HeaderWidgetMode {
        cHeaderNeverShown = 1,    // unless cHeaderAlwaysShown is set too
        cHeaderAlwaysShown = 2,
        cContentNeverShown = 4
    };

    // Applies no state yet: the first setter or SetExpanded does.
    GQUICollapsibleFrame(QWidget* parent, const QString& expandedTitle,
                         const QString& collapsedTitle, bool expanded, int paneId);

    // A null widget is ignored. A replaced widget leaves the layout but stays
    // a child of the frame, neither hidden nor deleted. Both re-apply the
    // current state.
    void SetContentWidget(QWidget* content);
    void SetHeaderWidget(QWidget* header);
    // Stores the mode bits and re-applies the current state.
    void SetHeaderWidgetMode(int mode);

    // Applies a state without reporting it.
    void SetExpanded(bool expanded);
    bool IsExpanded() const;
    int GetPaneId() const { return mPaneId; }

signals:
    void StateChanged(int inPaneID, bool inState);

public slots:
    // Applies the inverse state, then reports it.
    void DisclosableButtonClicked();

private:
    QString mExpandedTitle;
    QString mCollapsedTitle;
    QLabel* mTitleLabel;
    QWidget* mContentWidget;
    QWidget* mHeaderWidget;
    GQUIExpandCollapseButton* mDisclosureButton;
    QGridLayout* mGridLayout;
    int mHeaderWidgetMode;
    int mPaneId;
};
