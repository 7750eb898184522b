#pragma once
#include <QMap>
#include <QPair>
#include <QWidget>

class GQUICollapsibleFrame;
class GQUILineWidget;
class QObject;
class QVBoxLayout;

// A vertical stack of collapsible frames, each under a thin grey separator
// line that shows only between two visible collapsed frames that follow each
// other in pane-id order. Frames are kept by pane id: adding a frame under a
// pane id in use re-points the id to it, and the earlier frame stays in the
// layout without further updates. A registered frame that is destroyed is
// dropped together with its line.
class GQUICollapsibleGroup : public QWidget {
    Q_OBJECT

public:
    explicit GQUICollapsibleGroup(QWidget* parent);
    ~GQUICollapsibleGroup() override;

    // Appends a new separator line and the frame to the layout. The frame
    // must not be null.
    void AddFrame(GQUICollapsibleFrame* inFrame);
    // Null for an unregistered pane id.
    GQUICollapsibleFrame* GetFrame(int paneId) const;
    // Applies the state to the frame of the pane id, if registered, and
    // recomputes the separators; reports nothing.
    void SetFrameExpanded(int paneId, bool expanded);

signals:
    void ItemStateChanged(int inPaneID, bool inState);

private slots:
    void ItemExpandStateChanged(int inPaneID, bool inState);

private:
    // Frames that are not visible (also before the group is first shown) are
    // skipped and get no line.
    void RecomputeSeparators();
    void FrameDestroyed(QObject* frame);

    QMap<int, QPair<GQUICollapsibleFrame*, GQUILineWidget*>> mItems;
    QVBoxLayout* mLayout;
};
