#pragma once

class GString;

// Where the framework's handlers send the full description of an exception
// that reached a top level. The default reporter discards the text; a
// user-interface layer installs one that shows or logs it. The framework owns
// the installed reporter.
class GErrorReporter {
public:
    GErrorReporter() = default;
    virtual ~GErrorReporter() = default;
    GErrorReporter(const GErrorReporter&) = delete;
    GErrorReporter& operator=(const GErrorReporter&) = delete;

    // The installed reporter; a default one is made and installed when none is.
    static GErrorReporter* GetInstance();
    // Deletes the installed reporter and installs the given one (null allowed).
    static void SetInstance(GErrorReporter* reporter);

    virtual void Report(const GString& text) const;

private:
    static GErrorReporter* sInstance;
};
