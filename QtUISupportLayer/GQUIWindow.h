#pragma once
#include <QDialog>
#include <QString>

#include "GObserver.h"
#include "GTable.h"

class GSimpleBoolState;
class GString;
class QSettings;
class QSplitter;

// The dialog base of every kit window and of the plug-in's export dialog.
//
// A window without a parent takes the host's wrapper (GQUILayer), so it
// stands over the host's main window. The host is told around each run: the
// modal hooks for a modal window, the non-modal ones otherwise, exactly one
// end for each begin (at the end of RunModal, or at destruction for a window
// shown with show()). The window-event hook hears of activation, focus loss,
// showing and hiding.
//
// Geometry lives in "UIGeometrySettings.ini" under "Geometry/" + the most
// derived class name + the key suffix; splitter states under that key + "/" +
// the splitter's object name. The file is opened afresh at every access, so
// windows of one class share what the last of them wrote; a save replaces it
// only with a whole new file (GQUISettingsFile). A window whose file
// cannot be named (no path set and special folder 36 unset) keeps no geometry
// at all, and a window whose key is "Geometry/" alone (never shown, no
// suffix) neither reads nor writes.
//
// User-interface thread only.
class GQUIWindow : public QDialog {
    Q_OBJECT

public:
    // Follows a boolean state: true shows the window through its show() slot,
    // false hides it. Attached while it lives.
    class VisibleStateObserver : public GObserver {
    public:
        VisibleStateObserver(GQUIWindow* window, GSimpleBoolState* state);
        ~VisibleStateObserver() override;
        VisibleStateObserver(const VisibleStateObserver&) = delete;
        VisibleStateObserver& operator=(const VisibleStateObserver&) = delete;

        using GObserver::Update;
        void Update(GSubject* subject) override;
        GSimpleBoolState* GetState() const { return mState; }

    private:
        GQUIWindow* mWindow;
        GSimpleBoolState* mState;
    };

    GQUIWindow(const GString& title, bool modal, QWidget* parent = nullptr);
    ~GQUIWindow() override;

    // Runs the window modally between the host's hooks; exec's result.
    virtual int RunModal();

    // False: shows keep the position the window was given (hides still save).
    void SetGeometryPersistent(bool persistent);
    // Keeps the geometry of several windows of one class apart.
    void SetGeometryKeySuffix(const GString& suffix);
    // Mirrors the visibility into the state and follows it; null stops that.
    // The state is not owned and must outlive the link.
    void SetVisibleState(GSimpleBoolState* state);
    // Splitters (not owned) saved and restored with the window, the last
    // added first.
    void AddSplitter(QSplitter* splitter);
    // Saves the splitter's state, then forgets it.
    void RemoveSplitter(QSplitter* splitter);

public slots:
    // Hides QWidget::show: the host's begin hook, then shown, raised,
    // activated and focused. Showing through a QWidget* skips the hook.
    void show();

protected:
    bool event(QEvent* event) override;
    // Qt follows the native deactivation (WM_ACTIVATE with WA_INACTIVE), so
    // that the host's window can become the active one.
    bool nativeEvent(const QByteArray& eventType, void* message, long* result) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void Begin();
    void End();
    QString WindowKey() const;
    // Whether this window reads and writes geometry under its current key.
    bool HasGeometryKey() const;
    void RestoreGeometry();
    void SaveGeometry();
    void MirrorVisibility();

    bool mModal;
    bool mHookPending = false;
    VisibleStateObserver* mVisibleStateObserver = nullptr;
    // In the form Qt opens; empty when the file cannot be named.
    QString mSettingsFile;
    QString mClassName;
    QString mKeySuffix;
    GTable<QSplitter*> mSplitters;
    bool mGeometryPersistent = true;
};
