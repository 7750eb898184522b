#include "UserStepDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTextDocument>
#include <QDir>
#include <QMessageBox>
#include <QTimer>
#include <QRegExp>
#include <QWidget>

#include "UserInput.h"
#include "Utf8Text.h"

namespace {

const int kPollMilliseconds = 20;
// Windows that keep opening as fast as they are rejected end the rejecting.
const int kMostRejections = 50;

// The driver waiting for the application the plug-in makes.
UserStepDriver* sPending = nullptr;
void (*sStartPending)(UserStepDriver*) = nullptr;

void StartPendingDriver()
{
    UserStepDriver* driver = sPending;
    sPending = nullptr;
    if (driver != nullptr && sStartPending != nullptr)
        sStartPending(driver);
}

QString FromUtf8(const std::string& text)
{
    return QString::fromStdString(text);
}

std::string ToUtf8(const QString& text)
{
    return text.toStdString();
}

QString Quoted(const QString& text)
{
    QString out = text;
    out.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    out.replace(QLatin1Char('"'), QLatin1String("\\\""));
    out.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

// The plain text of a message box (rich text loses its tags).
QString BoxText(QMessageBox* box)
{
    if (Qt::mightBeRichText(box->text())) {
        QString plain = box->text();
        plain.remove(QRegExp(QLatin1String("<[^>]*>")));
        return plain;
    }
    return box->text();
}

QString WindowSummary(QWidget* window)
{
    QString summary = QLatin1String("window ") + Quoted(window->windowTitle());
    if (auto* box = qobject_cast<QMessageBox*>(window))
        summary = QLatin1String("message box ") + Quoted(box->windowTitle()) + QLatin1Char(' ') +
                  Quoted(BoxText(box));
    return summary;
}

}  // namespace

UserStepDriver::UserStepDriver(HostAppRun& run, const Settings& settings,
                         std::deque<HostSdk::AlertCall>& alerts)
    : fRun(run), fSettings(settings), fAlerts(alerts)
{
}

UserStepDriver::~UserStepDriver()
{
    if (sPending == this)
        sPending = nullptr;
}

void UserStepDriver::Start(const std::vector<ScriptStep>& steps)
{
    fSteps = steps;
    fIndex = 0;
    fWaiting.start();
    auto begin = [](UserStepDriver* driver) {
        driver->fTimer = new QTimer(driver);
        driver->fTimer->setInterval(kPollMilliseconds);
        QObject::connect(driver->fTimer, &QTimer::timeout, driver, [driver] { driver->Poll(); });
        driver->fTimer->start();
        driver->fWaiting.restart();
    };
    if (QCoreApplication::instance() != nullptr) {
        begin(this);
        return;
    }
    // The plug-in makes the application (the widget kit does, inside the
    // module); the driver starts with it.
    sPending = this;
    sStartPending = begin;
    qAddPreRoutine(StartPendingDriver);
}

void UserStepDriver::Finish()
{
    if (sPending == this)
        sPending = nullptr;
    if (fTimer != nullptr)
        fTimer->stop();
    if (fAborted) {
        if (fIndex < fSteps.size())
            fRun.Say("  (" + std::to_string(fSteps.size() - fIndex) + " steps not played)");
    } else {
        // Alerts the host answered without a window may still be expected.
        while (fIndex < fSteps.size() && !fAborted) {
            const ScriptStep& step = fSteps[fIndex];
            if (step.kind == ScriptStep::kAlert && TryAlert(step))
                continue;
            if (!fAborted)
                fRun.Fail(HostAppRun::kExpectation,
                          ToUtf8(Label(step)) + (step.kind == ScriptStep::kAlert
                                                     ? ": no alert was shown"
                                                     : ": no window is open (the action returned)"));
            break;
        }
    }
    while (!fAlerts.empty()) {
        fRun.Fail(HostAppRun::kUnexpectedBox,
                  "an alert no step expected: " +
                      HostSdk::Utf8Text::Encode(fAlerts.front().message));
        fAlerts.pop_front();
    }
}

QString UserStepDriver::Label(const ScriptStep& step) const
{
    return QLatin1String("line ") + QString::number(step.line) + QLatin1String(": ") +
           FromUtf8(step.GetText());
}

bool UserStepDriver::IsKnown(QWidget* window) const
{
    for (const QPointer<QWidget>& known : fKnown)
        if (known == window && window->isVisible())
            return true;
    return false;
}

void UserStepDriver::Advance()
{
    ++fIndex;
    fWaiting.restart();
}

void UserStepDriver::Abort(HostAppRun::ExitCode code, const QString& reason)
{
    fRun.Fail(code, ToUtf8(reason));
    fAborted = true;
    if (QWidget* modal = QApplication::activeModalWidget()) {
        fRun.Say("  rejecting " + ToUtf8(WindowSummary(modal)));
        ++fRejections;
        UserInput::Reject(modal);
    }
}

void UserStepDriver::Poll()
{
    if (fPosted)
        return;  // an input is on its way
    QWidget* modal = QApplication::activeModalWidget();
    if (fAborted) {
        if (modal != nullptr && fRejections < kMostRejections) {
            fRun.Say("  rejecting " + ToUtf8(WindowSummary(modal)));
            ++fRejections;
            UserInput::Reject(modal);
        }
        return;
    }
    const bool stepsLeft = fIndex < fSteps.size();
    if (modal != nullptr && !IsKnown(modal)) {
        const auto kind = stepsLeft ? fSteps[fIndex].kind : ScriptStep::kRecord;
        if (kind != ScriptStep::kDialog && kind != ScriptStep::kBox) {
            Abort(HostAppRun::kUnexpectedBox,
                  QLatin1String("a window no step waits for: ") + WindowSummary(modal));
            return;
        }
    }
    if (fWaiting.elapsed() > fSettings.watchdogMilliseconds) {
        Abort(HostAppRun::kWatchdog,
              stepsLeft ? Label(fSteps[fIndex]) + QLatin1String(": waited too long")
                        : QLatin1String("a window stayed open after the last step"));
        return;
    }
    if (stepsLeft)
        TryStep(modal);
}

void UserStepDriver::TryStep(QWidget* modal)
{
    const ScriptStep& step = fSteps[fIndex];
    switch (step.kind) {
    case ScriptStep::kDialog:
    case ScriptStep::kBox:
        if (modal != nullptr && !IsKnown(modal))
            AcceptWindow(step, modal);
        return;
    case ScriptStep::kAlert:
        TryAlert(step);
        return;
    default:
        break;
    }
    if (modal == nullptr || !IsKnown(modal))
        return;  // the window is not there yet
    switch (step.kind) {
    case ScriptStep::kRecord:
        fRun.Say("> " + step.GetText());
        for (const QString& line : UserInput::Describe(modal))
            fRun.Say("  shows " + ToUtf8(line));
        Advance();
        return;
    case ScriptStep::kHostWindow: {
        fRun.Say("> " + step.GetText());
        const bool disabled = !IsWindowEnabled(fSettings.hostWindow);
        if (disabled != (step.arguments[0] == "disabled")) {
            Abort(HostAppRun::kExpectation,
                  Label(step) + QLatin1String(": the host window is ") +
                      QLatin1String(disabled ? "disabled" : "enabled"));
            return;
        }
        Advance();
        return;
    }
    case ScriptStep::kFile: {
        fRun.Say("> " + step.GetText());
        const std::u16string path = FromUtf8(step.arguments[0]).toStdU16String();
        const bool present = GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
        if (present != (step.arguments[1] == "present")) {
            Abort(HostAppRun::kExpectation,
                  Label(step) + QLatin1String(present ? ": the file is there" : ": no such file"));
            return;
        }
        Advance();
        return;
    }
    case ScriptStep::kScreenshot: {
        fRun.Say("> " + step.GetText());
        const QString path = QDir(fSettings.screenshotFolder)
                                 .filePath(FromUtf8(step.arguments[0]) + QLatin1String(".png"));
        QString error;
        QDir().mkpath(fSettings.screenshotFolder);
        if (!UserInput::Screenshot(modal, path, error)) {
            Abort(HostAppRun::kExpectation, Label(step) + QLatin1String(": ") + error);
            return;
        }
        fRun.Say("  saved " + ToUtf8(path));
        Advance();
        return;
    }
    default:
        PostInput(step, modal);
        return;
    }
}

void UserStepDriver::AcceptWindow(const ScriptStep& step, QWidget* modal)
{
    const QString title = modal->windowTitle();
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (step.kind == ScriptStep::kDialog) {
        if (box != nullptr) {
            Abort(HostAppRun::kUnexpectedBox, Label(step) + QLatin1String(": a ") +
                                                  WindowSummary(modal) +
                                                  QLatin1String(" came instead"));
            return;
        }
        if (title != FromUtf8(step.arguments[0])) {
            Abort(HostAppRun::kExpectation,
                  Label(step) + QLatin1String(": the dialog is titled ") + Quoted(title));
            return;
        }
        fKnown.emplace_back(modal);
        const bool disabled = !IsWindowEnabled(fSettings.hostWindow);
        fRun.Say("dialog " + ToUtf8(Quoted(title)) + " shown; the host window is " +
                 (disabled ? "disabled" : "enabled"));
        Advance();
        return;
    }
    if (box == nullptr) {
        Abort(HostAppRun::kExpectation,
              Label(step) + QLatin1String(": a ") + WindowSummary(modal) +
                  QLatin1String(" came, not a message box"));
        return;
    }
    const QString text = BoxText(box);
    if (title != FromUtf8(step.arguments[0]) || text != FromUtf8(step.arguments[1])) {
        Abort(HostAppRun::kExpectation,
              Label(step) + QLatin1String(": the ") + WindowSummary(modal) + QLatin1String(" came"));
        return;
    }
    fKnown.emplace_back(modal);
    QStringList buttons;
    for (QAbstractButton* button : box->buttons())
        buttons << Quoted(UserInput::Plain(button->text()));
    fRun.Say("box " + ToUtf8(Quoted(title)) + " " + ToUtf8(Quoted(text)) + " buttons " +
             ToUtf8(buttons.join(QLatin1String(", "))));
    PostInput(step, modal);
}

bool UserStepDriver::TryAlert(const ScriptStep& step)
{
    if (fAlerts.empty())
        return false;
    const std::string shown = HostSdk::Utf8Text::Encode(fAlerts.front().message);
    fAlerts.pop_front();
    fRun.Say("> " + step.GetText());
    if (shown != step.arguments[0]) {
        Abort(HostAppRun::kExpectation,
              Label(step) + QLatin1String(": the alert said ") + Quoted(FromUtf8(shown)));
        return false;
    }
    Advance();
    return true;
}

void UserStepDriver::PostInput(const ScriptStep& step, QWidget* window)
{
    fPosted = true;
    QPointer<QWidget> target(window);
    const ScriptStep posted = step;
    QMetaObject::invokeMethod(
        this, [this, posted, target] { Input(posted, target.data()); }, Qt::QueuedConnection);
}

void UserStepDriver::Input(const ScriptStep& step, QWidget* window)
{
    fPosted = false;
    if (fAborted)
        return;
    // Before the input: it may not return until the windows it opens close,
    // and the timer plays the next steps meanwhile.
    Advance();
    if (step.kind != ScriptStep::kBox)
        fRun.Say("> " + step.GetText());
    if (window == nullptr || !window->isVisible()) {
        Abort(HostAppRun::kExpectation,
              Label(step) + QLatin1String(": the window closed before the input"));
        return;
    }
    const auto argument = [&step](size_t i) { return FromUtf8(step.arguments[i]); };
    QString error;
    bool done = true;
    switch (step.kind) {
    case ScriptStep::kChoose:
        done = UserInput::Choose(window, argument(0), error);
        break;
    case ScriptStep::kClick:
        done = UserInput::Click(window, argument(0), error);
        break;
    case ScriptStep::kType:
        done = UserInput::Type(window, argument(0), argument(1), error);
        break;
    case ScriptStep::kExpand:
        done = UserInput::Expand(window, argument(0), error);
        break;
    case ScriptStep::kHoldAlt:
    case ScriptStep::kReleaseAlt:
        UserInput::SetAltHeld(window, step.kind == ScriptStep::kHoldAlt);
        break;
    case ScriptStep::kBox:
        fRun.Say("> press " + ToUtf8(Quoted(argument(2))));
        done = UserInput::Click(window, argument(2), error);
        break;
    default:
        break;
    }
    if (!done && !fAborted)
        Abort(HostAppRun::kExpectation, Label(step) + QLatin1String(": ") + error);
}
