#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The session a host user plays, read from a text file: one step a line,
// words split as the host stand-in's files split them (bare words, texts in
// double quotes with \", \\ and \n for a line break, '#' starting a
// comment). Top-level steps:
//   open FILE                    opens the document a description file gives
//                                (relative to the script's folder)
//   close                        closes the front document
//   refresh                      refreshes the action states and prints them
//   expect-action ID enabled|disabled [NAME [SHORTCUT]]
//                                checks what the last refresh left
//   startup                      lets the start-up service start up again, as
//                                in the host's next session
//   perform ID                   performs an action; the user's steps below
//   ...                          it, up to "end", run while it runs
//   end
// The user's steps (inside a perform only):
//   dialog TITLE                 waits for the modal window and checks its title
//   host-window disabled|enabled checks the host's main window now
//   file PATH present|absent     checks a file (a Windows path) now
//   record                       records what the window shows
//   choose ITEM                  chooses a combo-box item by its text
//   click TEXT                   clicks a button, radio button or check box
//   type FIELD TEXT              types into a field (by its label, its
//                                accessible name, its object name or the
//                                hint it shows while empty)
//   expand TITLE                 opens a collapsible frame (a checkable button
//                                or group box, or a title beside a disclosure
//                                button)
//   hold-alt, release-alt        holds or releases the Alt key
//   box TITLE TEXT BUTTON        expects a message box and presses its button
//   alert TEXT                   expects a host alert (answered with button 1)
//   screenshot NAME              saves the window as NAME.png
// Action ids are decimal or hexadecimal ("0x198C04").
struct ScriptStep {
    enum Kind {
        kOpen, kClose, kRefresh, kExpectAction, kPerform, kStartup,
        kDialog, kHostWindow, kRecord, kChoose, kClick, kType, kExpand, kHoldAlt,
        kReleaseAlt, kBox, kAlert, kScreenshot, kFile
    };

    Kind kind = kRefresh;
    int line = 0;
    std::string name;                    // as written: "perform", "click"
    std::vector<std::string> arguments;  // the words after the step's name
    uint32_t action = 0;                 // perform, expect-action
    std::vector<ScriptStep> userSteps;   // perform

    // The step as the script wrote it, for the transcript.
    std::string GetText() const;
    // Whether the step acts on or waits for a window (not alert).
    bool NeedsWindow() const;
};

class SessionScript {
public:
    // False, with the line and the reason in `error`, for a text outside the
    // form.
    static bool Parse(const std::string& text, std::vector<ScriptStep>& steps, std::string& error);
    static bool ParseActionID(const std::string& word, uint32_t& action);
};
