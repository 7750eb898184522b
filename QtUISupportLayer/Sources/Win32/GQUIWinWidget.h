#pragma once
#include <windows.h>

#include <QList>
#include <QWidget>

// A widget that stands for a native window (the host's main window): it
// embeds its own native window in that window as a child and serves as the Qt
// parent of the kit's windows. While a modal child window shows, the native
// window is disabled; closing a child activates the native window again; Tab
// and Shift+Tab leave the widget's focus chain for the native window at its
// ends.
//
// A null native window is a caller's error: the widget then is not embedded
// and its calls on the null window fail without effect.
class GQUIWinWidget : public QWidget {
    Q_OBJECT

public:
    // `parent` only owns the widget: the widget stays a native window of its
    // own for Qt.
    explicit GQUIWinWidget(HWND hParentWnd, QObject* parent = nullptr,
                           Qt::WindowFlags f = Qt::WindowFlags());
    // Gives the native window its input back if a modal child still holds it.
    ~GQUIWinWidget() override;

    HWND GetNativeParent() const;
    // Moves the widget to the centre of the native window, with size 0; meant
    // for widgets whose children are all windows (a warning otherwise).
    void center();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void childEvent(QChildEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    // Message 7 (the native window got the keyboard focus) focuses the first
    // tab-focus widget, with the Backtab reason while Shift is down.
    bool nativeEvent(const QByteArray& eventType, void* message, long* result) override;
    bool focusNextPrevChild(bool next) override;

private:
    void Embed();
    void DisableParentFor(QObject* child);
    void ReleaseParentFor(QObject* child);

    HWND mNativeParent;
    // True while this widget keeps mNativeParent disabled for the shown modal
    // children in mModalChildren; the last of them to hide or leave enables
    // it again.
    bool mParentDisabled;
    QList<QObject*> mModalChildren;
};
