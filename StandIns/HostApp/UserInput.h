#pragma once
#include <QString>
#include <QStringList>

class QWidget;

// What a user of a dialog sees and does: the texts, items and buttons a window
// shows, and real input (QTest's mouse and key events, never the widgets'
// setters) on the control a text names. Buttons, fields and frames are found
// by their text with any '&' mnemonic left out.
class UserInput {
public:
    // One line a visible control, in the window's order: labels, combo boxes
    // with their items, radio buttons and check boxes with their state,
    // fields with their text, group frames, and the enabled buttons.
    static QStringList Describe(QWidget* window);

    // Each false, with the reason in `error`, when no enabled visible control
    // fits or the input did not have its effect.
    static bool Choose(QWidget* window, const QString& item, QString& error);
    static bool Click(QWidget* window, const QString& text, QString& error);
    static bool Type(QWidget* window, const QString& field, const QString& text, QString& error);
    static bool Expand(QWidget* window, const QString& title, QString& error);
    // The Alt key pressed or released on the window's focus widget; the
    // Windows key state follows.
    static void SetAltHeld(QWidget* window, bool held);

    static bool Screenshot(QWidget* window, const QString& path, QString& error);
    // Closes a window the way the watchdog must: a dialog is rejected.
    static void Reject(QWidget* window);

    // The text without its '&' mnemonics ("&&" stays one '&').
    static QString Plain(const QString& text);
};
