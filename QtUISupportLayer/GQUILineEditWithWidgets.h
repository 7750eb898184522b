#pragma once
#include <QLineEdit>
#include <QSize>

// A line edit carrying a widget at its left and one at its right end (an
// icon, a clear button), inside the frame, with the text padded clear of
// them by a style sheet. The side widgets belong to the line edit: a
// replaced one is deleted, the rest go with the line edit. A side widget is
// shown only once Set...WidgetVisible(true) asks for it.
class GQUILineEditWithWidgets : public QLineEdit {
    Q_OBJECT

public:
    // Either widget may be null.
    GQUILineEditWithWidgets(QWidget* left, QWidget* right, QWidget* parent);

    // Hides, re-places and deletes the widget on that side, then keeps the
    // new one (null allowed) hidden as a child. Setting the widget already
    // there does nothing.
    void SetLeftWidget(QWidget* widget);
    void SetRightWidget(QWidget* widget);
    void SetLeftWidgetVisible(bool visible);
    void SetRightWidgetVisible(bool visible);
    // True also when that side has no widget.
    bool IsLeftWidgetHidden() const;
    bool IsRightWidgetHidden() const;

    // Sizes that fit the side widgets (hidden ones too) inside the frame:
    // mode 1 the left one, 2 the right one, 3 both side by side, 4 the larger
    // of the two; never below the base size (50 wide, the line edit's
    // minimum height), which any other mode gives.
    int GetWidthForMode(int mode) const;
    int GetHeightForMode(int mode) const;

public slots:
    // Pads the text clear of the shown side widgets and places them.
    void PositionWidgets();

protected:
    bool event(QEvent* event) override;

private:
    void ReplaceWidget(QWidget*& side, QWidget* widget);
    int FrameWidth() const;
    static QSize HintOf(const QWidget* widget);
    static QSize ShownHintOf(const QWidget* widget);

    QSize mBaseSize;
    QWidget* mLeftWidget = nullptr;
    QWidget* mRightWidget = nullptr;
};
