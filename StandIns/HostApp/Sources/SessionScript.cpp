/*
 * Parses a session script line by line into top-level steps, each perform carrying the user steps
 * up to its end. Each line is split into words, and the first word is looked up in kForms for its
 * kind, its word counts and whether it belongs inside a perform. CheckArguments then checks the
 * words that take fixed values or an action id. The first bad line stops parsing and puts its
 * number in error. steps is replaced only when the whole text parses. GetText writes a step back
 * in the script's own quoting.
 */
#include "SessionScript.h"

#include <cstdlib>
#include <sstream>

#include "QuotedWords.h"

namespace {

struct StepForm {
    const char* name;
    ScriptStep::Kind kind;
    size_t minimum;  // words after the name
    size_t maximum;
    bool user;       // inside a perform only
};

// FindForm searches this table from the front, and each name appears only once.
const StepForm kForms[] = {
    {"open", ScriptStep::kOpen, 1, 1, false},
    {"close", ScriptStep::kClose, 0, 0, false},
    {"refresh", ScriptStep::kRefresh, 0, 0, false},
    {"expect-action", ScriptStep::kExpectAction, 2, 4, false},
    {"perform", ScriptStep::kPerform, 1, 1, false},
    {"startup", ScriptStep::kStartup, 0, 0, false},
    {"dialog", ScriptStep::kDialog, 1, 1, true},
    {"host-window", ScriptStep::kHostWindow, 1, 1, true},
    {"record", ScriptStep::kRecord, 0, 0, true},
    {"choose", ScriptStep::kChoose, 1, 1, true},
    {"click", ScriptStep::kClick, 1, 1, true},
    {"type", ScriptStep::kType, 2, 2, true},
    {"expand", ScriptStep::kExpand, 1, 1, true},
    {"hold-alt", ScriptStep::kHoldAlt, 0, 0, true},
    {"release-alt", ScriptStep::kReleaseAlt, 0, 0, true},
    {"box", ScriptStep::kBox, 3, 3, true},
    {"alert", ScriptStep::kAlert, 1, 1, true},
    {"screenshot", ScriptStep::kScreenshot, 1, 1, true},
    {"file", ScriptStep::kFile, 2, 2, true},
};

const StepForm* FindForm(const std::string& name)
{
    for (const StepForm& form : kForms)
        if (name == form.name)
            return &form;
    return nullptr;
}

// Always returns false, so a caller can write return Fail(...).
bool Fail(std::string& error, int line, const std::string& reason)
{
    error = "line " + std::to_string(line) + ": " + reason;
    return false;
}

// A screenshot's name becomes a file name: no folders, nothing hidden.
bool IsPlainName(const std::string& name)
{
    // For example, an empty name, ".hidden", "a/b" or a name over 100 characters is refused, while
    // "step 1" passes.
    if (name.empty() || name.size() > 100 || name[0] == '.')
        return false;
    for (char c : name)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20)
            return false;
    return true;
}

// Runs after the word count has been checked, so words[0] and, where a form needs it, words[1]
// exist. For perform and expect-action, it also stores the parsed id in step.action.
bool CheckArguments(const StepForm& form, ScriptStep& step, std::string& reason)
{
    const auto& words = step.arguments;
    switch (form.kind) {
    case ScriptStep::kPerform:
    case ScriptStep::kExpectAction:
        if (!SessionScript::ParseActionID(words[0], step.action)) {
            reason = "an action id, decimal or 0x hexadecimal";
            return false;
        }
        if (form.kind == ScriptStep::kExpectAction && words[1] != "enabled" &&
            words[1] != "disabled") {
            reason = "expect-action: enabled or disabled";
            return false;
        }
        return true;
    case ScriptStep::kHostWindow:
        if (words[0] != "enabled" && words[0] != "disabled") {
            reason = "host-window: enabled or disabled";
            return false;
        }
        return true;
    case ScriptStep::kFile:
        if (words[1] != "present" && words[1] != "absent") {
            reason = "file: present or absent";
            return false;
        }
        return true;
    case ScriptStep::kScreenshot:
        if (!IsPlainName(words[0])) {
            reason = "screenshot: a plain file name without folders";
            return false;
        }
        return true;
    default:
        return true;
    }
}

}  // namespace

// strtoull with base 0 reads decimal, 0x hexadecimal and, with a leading 0, octal, so "010" gives
// 8 and "0x198C04" gives 1674244. The sign is checked first because strtoull would accept and
// negate a '-'. Over 12 characters, trailing text, zero and values above 32 bits are refused.
bool SessionScript::ParseActionID(const std::string& word, uint32_t& action)
{
    if (word.empty() || word.size() > 12 || word[0] == '-' || word[0] == '+')
        return false;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(word.c_str(), &end, 0);
    if (end == word.c_str() || *end != '\0' || value == 0 || value > UINT32_MAX)
        return false;
    action = static_cast<uint32_t>(value);
    return true;
}

// Every argument is quoted and escaped the way the splitter reads it, with line breaks as \n. For
// example, the words open and doc.txt print as open "doc.txt".
std::string ScriptStep::GetText() const
{
    std::string text = name;
    for (const std::string& word : arguments) {
        text += " \"";
        for (char c : word) {
            if (c == '\n') {
                text += "\\n";
                continue;
            }
            if (c == '"' || c == '\\')
                text += '\\';
            text += c;
        }
        text += '"';
    }
    return text;
}

bool ScriptStep::NeedsWindow() const
{
    return kind != kAlert;
}

// perform points into parsed only while user steps are being collected. Nothing is pushed to
// parsed in that time, so the pointer stays valid until end clears it.
bool SessionScript::Parse(const std::string& text, std::vector<ScriptStep>& steps,
                          std::string& error)
{
    std::vector<ScriptStep> parsed;
    ScriptStep* perform = nullptr;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        std::vector<std::string> words;
        if (!HostSdk::QuotedWords::Split(line, words, true))
            return Fail(error, number, "unclosed quote or bad escape");
        if (words.empty())
            continue;
        // end takes no other words and closes only an open perform.
        if (words[0] == "end") {
            if (perform == nullptr || words.size() != 1)
                return Fail(error, number, "\"end\" without a perform");
            perform = nullptr;
            continue;
        }
        const StepForm* form = FindForm(words[0]);
        if (form == nullptr)
            return Fail(error, number, "unknown step \"" + words[0] + "\"");
        // Refuses a user step outside a perform and a top-level step inside one.
        if (form->user != (perform != nullptr))
            return Fail(error, number,
                        form->user ? "\"" + words[0] + "\" belongs inside a perform"
                                   : "\"" + words[0] + "\" inside a perform (missing \"end\")");
        ScriptStep step;
        step.kind = form->kind;
        step.line = number;
        step.name = words[0];
        step.arguments.assign(words.begin() + 1, words.end());
        // Counts only the words after the step's name, against the form's minimum and maximum.
        if (step.arguments.size() < form->minimum || step.arguments.size() > form->maximum)
            return Fail(error, number, "wrong number of words for \"" + words[0] + "\"");
        std::string reason;
        if (!CheckArguments(*form, step, reason))
            return Fail(error, number, reason);
        if (perform != nullptr) {
            perform->userSteps.push_back(step);
        } else {
            parsed.push_back(step);
            if (step.kind == ScriptStep::kPerform)
                perform = &parsed.back();
        }
    }
    // number is the last line read, and the unclosed perform is reported there.
    if (perform != nullptr)
        return Fail(error, number, "perform without \"end\"");
    steps = parsed;
    return true;
}
