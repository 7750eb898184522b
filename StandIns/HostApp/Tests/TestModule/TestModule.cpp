// A small plug-in module for the host program's tests, shaped like the real
// one: two interface factories, a start-up service that adds an action and a
// menu item, and an action component that makes the Qt application (as the
// widget kit does) and runs a dialog with a combo box, radio buttons, a field,
// a collapsible frame and a button box whose OK opens a nested message box.
#include <windows.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstdlib>
#include <stdexcept>

#include "ActionStateList.h"
#include "CActionComponent.h"
#include "CAlert.h"
#include "CPMUnknown.h"
#include "IActionManager.h"
#include "IApplication.h"
#include "IDocument.h"
#include "IDocumentUtils.h"
#include "IMenuManager.h"
#include "IModalStateUtils.h"
#include "ISession.h"
#include "IShortcutManager.h"
#include "IShortcutUtils.h"
#include "IStartupShutdownService.h"
#include "InterfaceFactory.h"
#include "Ledger.h"
#include "PlugIn.h"
#include "UtilsBoss.h"

namespace {

// Builds a test plug-in whose global statics, Qt application and dialog outcome are recorded
// through Note in the host's ledger. At startup TestStartup registers kDialogAction and a File
// menu item through the action manager reached from the session. The host then calls
// TestComponent, which enables the dialog action only while a front document exists and dispatches
// the five action ids. RunDialog needs a QApplication, so the component makes one at construction
// or, in late mode, just before the dialog. GetPlugIn exposes the PlugIn object, and the two
// InterfaceFactory globals tie implementation ids to their makers.
const ImplementationID kComponentID = 0x7E0000;
const ImplementationID kStartupID = 0x7E0003;
const ActionID kAboutAction = 0x7E0000;
const ActionID kDialogAction = 0x7E0004;
const ActionID kSurpriseAction = 0x7E0005;
const ActionID kLeakAction = 0x7E0006;
const ActionID kThrowAction = 0x7E0007;

// Each entry goes into the shared ledger tagged TestModule.
void Note(const std::string& text)
{
    HostSdk::Ledger::Get().Note("TestModule", text);
}

// Its construction and destruction show in the ledger: at load and at dlclose.
struct ModuleStatics {
    ModuleStatics() { Note("statics constructed"); }
    ~ModuleStatics() { Note("statics destroyed"); }
};
ModuleStatics gStatics;

// Looks up a utility by the interface's default IID and casts it. The result may be null, and
// every caller here except the leak action releases it when it is not null.
template <class Interface>
Interface* QueryUtility()
{
    return static_cast<Interface*>(UtilsBoss::QueryUtils(Interface::kDefaultIID));
}

// Follows session to application to action manager and returns null if either link is missing. The
// application reference is released here, while the returned action manager is the caller's to
// release.
IActionManager* QueryActionManager()
{
    ISession* session = GetExecutionContextSession();
    if (session == nullptr)
        return nullptr;
    IApplication* application = session->QueryApplication();
    if (application == nullptr)
        return nullptr;
    IActionManager* actions = application->QueryActionManager();
    application->Release();
    return actions;
}

// EnumWindows callback: returning TRUE moves on to the next top-level window, and FALSE stops the
// walk once the first window owned by this process is stored through the LPARAM pointer.
BOOL CALLBACK TakeFirstOfProcess(HWND window, LPARAM found)
{
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != GetCurrentProcessId())
        return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

HWND FindHostWindow()
{
    HWND found = nullptr;
    EnumWindows(TakeFirstOfProcess, reinterpret_cast<LPARAM>(&found));
    return found;
}

// While Alt is held the Cancel button offers to reset, as hosts' dialogs do.
class AltWatcher : public QObject {
public:
    explicit AltWatcher(QPushButton* cancel) : fCancel(cancel) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Alt)
            fCancel->setText(event->type() == QEvent::KeyPress ? QStringLiteral("Reset")
                                                               : QStringLiteral("Cancel"));
        return QObject::eventFilter(watched, event);
    }

private:
    QPushButton* fCancel;
};

// Builds the dialog on the stack. Widgets made with new are reparented to it through the layouts
// and die with it on return. Toggling Range enables the page field, and toggling More options
// shows the hidden details frame.
void RunDialog()
{
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Test Export"));
    auto* printers = new QComboBox;
    printers->addItems({QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")});
    auto* printerLabel = new QLabel(QStringLiteral("&Printer:"));
    printerLabel->setBuddy(printers);
    auto* allPages = new QRadioButton(QStringLiteral("&All pages"));
    auto* range = new QRadioButton(QStringLiteral("&Range"));
    allPages->setChecked(true);
    auto* pages = new QLineEdit;
    pages->setEnabled(false);
    auto* pagesLabel = new QLabel(QStringLiteral("Pa&ges:"));
    pagesLabel->setBuddy(pages);
    QObject::connect(range, &QRadioButton::toggled, pages, &QLineEdit::setEnabled);
    auto* more = new QToolButton;
    more->setText(QStringLiteral("More options"));
    more->setCheckable(true);
    auto* details = new QFrame;
    auto* detailsLayout = new QVBoxLayout(details);
    detailsLayout->addWidget(new QLabel(QStringLiteral("Marks: crop and bleed")));
    details->setVisible(false);
    QObject::connect(more, &QToolButton::toggled, details, &QWidget::setVisible);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);

    auto* form = new QFormLayout;
    form->addRow(printerLabel, printers);
    form->addRow(allPages);
    form->addRow(range);
    form->addRow(pagesLabel, pages);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(form);
    layout->addWidget(more);
    layout->addWidget(details);
    layout->addWidget(buttons);

    AltWatcher watcher(buttons->button(QDialogButtonBox::Cancel));
    qApp->installEventFilter(&watcher);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // OK opens a Yes/No question over the dialog. With Beta chosen, Range checked, 1-3 typed and
    // More options checked, it reads "Export to Beta, pages 1-3, with marks". Only Yes accepts; No
    // leaves the dialog open.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        const QString text = QStringLiteral("Export to ") + printers->currentText() +
                             QStringLiteral(", pages ") +
                             (range->isChecked() ? pages->text() : QStringLiteral("all")) +
                             (more->isChecked() ? QStringLiteral(", with marks") : QString());
        QMessageBox confirm(QMessageBox::Question, QStringLiteral("Confirm"), text,
                            QMessageBox::Yes | QMessageBox::No, &dialog);
        if (confirm.exec() == QMessageBox::Yes)
            dialog.accept();
    });

    // The host's state around the modal window, as the plug-in keeps it.
    HWND host = FindHostWindow();
    auto* modal = QueryUtility<IModalStateUtils>();
    // A token of 0, whether the utility is missing or the save returned 0, means nothing is
    // restored afterwards.
    const int32_t token = modal != nullptr ? modal->SaveModalState() : 0;
    // The host window stays disabled for the whole modal run and is re-enabled whatever the
    // result, before the modal state is restored.
    EnableWindow(host, FALSE);
    const int result = dialog.exec();
    EnableWindow(host, TRUE);
    if (modal != nullptr) {
        if (token != 0)
            modal->RestoreModalState(token);
        modal->Release();
    }
    // The filter must come off before watcher, a local, is destroyed at return.
    qApp->removeEventFilter(&watcher);
    Note(result == QDialog::Accepted ? "dialog accepted" : "dialog rejected");
}

class TestStartup : public CPMUnknown<IStartupShutdownService> {
public:
    explicit TestStartup(IPMUnknown* boss) : CPMUnknown<IStartupShutdownService>(boss) {}

    void OnStartup() override
    {
        IActionManager* actions = QueryActionManager();
        if (actions == nullptr)
            return;
        auto* menus = static_cast<IMenuManager*>(actions->QueryInterface(IMenuManager::kDefaultIID));
        // IsValidAction keeps the action and menu item from being added twice. Without a menu
        // manager, neither is added.
        if (menus != nullptr && !actions->IsValidAction(kDialogAction)) {
            actions->AddAction(kComponentID, kDialogAction, PMString(""),
                               PMString("KBSCE File menu"), 0, 1, kInvalidInterfaceID, 1);
            menus->AddMenuItem(kDialogAction, PMString("Main:&File"), 1426.0, 0, 0);
        }
        if (menus != nullptr)
            menus->Release();
        actions->Release();
    }
    void OnShutdown() override {}
};

class TestComponent : public CActionComponent {
public:
    explicit TestComponent(IPMUnknown* boss) : CActionComponent(boss)
    {
        // The tests can have the application made only when a dialog first
        // needs it.
        if (std::getenv("HOSTAPP_TEST_LATE_APPLICATION") == nullptr)
            MakeApplication();
    }
    // Deletes the application only if this component made it, because MakeApplication leaves
    // fApplication null when a QApplication already existed. The later check reads only the
    // pointer value.
    ~TestComponent() override
    {
        delete fApplication;
        if (fApplication != nullptr)
            Note("application deleted");
    }

    // Only kDialogAction entries are touched. Each one is enabled exactly when IDocumentUtils
    // yields a front document, is renamed with an ellipsis, and has its Shift+Alt+T shortcut added
    // again on every refresh.
    void RefreshActionStates(ActionStateList& list) override
    {
        for (int32_t i = 0; i < list.Length(); ++i) {
            if (list.GetNthAction(i) != kDialogAction)
                continue;
            auto* documents = QueryUtility<IDocumentUtils>();
            IDocument* front = documents != nullptr ? documents->QueryFrontDocument() : nullptr;
            list.SetNthActionState(i, front != nullptr ? kTrue : kFalse);
            if (front != nullptr)
                front->Release();
            if (documents != nullptr)
                documents->Release();
            list.SetNthActionName(i, PMString(u"Test Export\u2026"));
            AssignShortcut();
        }
    }

    // Unknown action ids are ignored. The throw branch lets the exception leave PerformAction for
    // the host to meet.
    void PerformAction(ActionID action) override
    {
        if (action == kAboutAction) {
            CAlert::ModalAlert(PMString("HostApp test module"), PMString("OK"), kNullString,
                               kNullString, 1, 1);
        } else if (action == kDialogAction) {
            // Needed when the late-application variable kept the constructor from making the
            // application. RunDialog builds widgets and installs its filter on qApp, and both need
            // a QApplication.
            MakeApplication();
            RunDialog();
        } else if (action == kSurpriseAction) {
            QMessageBox::warning(nullptr, QStringLiteral("Surprise"),
                                 QStringLiteral("Nobody expected this."));
        } else if (action == kLeakAction) {
            QueryUtility<IDocumentUtils>();  // never given back
        } else if (action == kThrowAction) {
            throw std::runtime_error("thrown by the test module");
        }
    }

private:
    void MakeApplication()
    {
        if (QCoreApplication::instance() != nullptr)
            return;
        // These are static because QApplication keeps referring to argc and argv, which must
        // outlive it.
        static int argc = 1;
        static char name[] = "HostApp";
        static char* argv[] = {name, nullptr};
        fApplication = new QApplication(argc, argv);
        Note("application made");
    }

    void AssignShortcut()
    {
        IActionManager* actions = QueryActionManager();
        if (actions == nullptr)
            return;
        auto* shortcuts =
            static_cast<IShortcutManager*>(actions->QueryInterface(IShortcutManager::kDefaultIID));
        auto* parser = QueryUtility<IShortcutUtils>();
        if (shortcuts != nullptr && parser != nullptr) {
            VirtualKey key;
            int16_t modifiers = 0;
            bool16 named = kFalse;
            // The shortcut text is parsed into key and modifiers, and the shortcut is added only
            // when parsing reports kSuccess.
            if (parser->ParseShortcutString(PMString("Shift+Alt+T"), &key, &modifiers, &named) ==
                kSuccess)
                shortcuts->AddShortcut(kDialogAction, PMString("DefaultContext"), key, modifiers);
        }
        if (parser != nullptr)
            parser->Release();
        if (shortcuts != nullptr)
            shortcuts->Release();
        actions->Release();
    }

    QApplication* fApplication = nullptr;
};

IPMUnknown* MakeComponent(IPMUnknown* boss)
{
    // The tests can have the factory make nothing, as a plug-in does whose
    // start failed.
    if (std::getenv("HOSTAPP_TEST_NO_COMPONENT") != nullptr)
        return nullptr;
    return new TestComponent(boss);
}

IPMUnknown* MakeStartup(IPMUnknown* boss)
{
    return new TestStartup(boss);
}

// Each factory pairs an implementation id with the interface it provides and the function that
// makes it.
InterfaceFactory gComponentFactory(kComponentID, IActionComponent::kDefaultIID, MakeComponent);
InterfaceFactory gStartupFactory(kStartupID, IStartupShutdownService::kDefaultIID, MakeStartup);
PlugIn gPlugIn(kComponentID, "HostAppTestModule");

}  // namespace

// Unmangled so the host can look it up by name. It returns the address of a namespace-scope global
// that lives as long as the module stays loaded.
extern "C" PlugIn* GetPlugIn()
{
    return &gPlugIn;
}
