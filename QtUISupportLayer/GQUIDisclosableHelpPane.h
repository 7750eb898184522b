#pragma once
#include <QWidget>

class QHBoxLayout;
class QLayout;
class QPushButton;
class QTextEdit;

// A "Show Help" / "Hide Help" button over a read-only help field 60 pixels
// high, registered as the help pane of the parent widget, whose hover help
// then appears in it. Showing or hiding the field can grow or shrink a given
// window by 66 pixels, the field and the spacing around it.
class GQUIDisclosableHelpPane : public QWidget {
    Q_OBJECT

public:
    // The parent becomes the owner of the help pane; extraLayout (may be
    // null) goes to the right end of the button row.
    GQUIDisclosableHelpPane(QWidget* parent, QLayout* extraLayout);
    // Unregisters the help pane of the parent it has then.
    ~GQUIDisclosableHelpPane() override;

    void SetDisclosed(bool disclosed);
    bool IsDisclosed() const { return mDisclosed; }
    void AddToTopRow(QLayout* layout);
    // The window resized at every change from now on (null: none).
    void SetResizeWindow(QWidget* window) { mResizeWindow = window; }

    static int GetHelpHeight() { return cHelpHeight; }

signals:
    // At every change, showing or hiding.
    void ShowHelpPressed();

private slots:
    void ToggleDisclosed();

private:
    static constexpr int cHelpHeight = 60;
    static constexpr int cWindowGrowth = 66;

    void ApplyDisclosed();
    void ResizeWindow();

    bool mDisclosed;
    QPushButton* mToggleButton;
    QTextEdit* mHelpField;
    QHBoxLayout* mTopRow;
    QWidget* mResizeWindow;
};
