#pragma once

class GString;

// What the plug-in's host entry points do with an exception, since none may
// reach the host: called inside a catch block, they report the exception
// being handled through the framework's exception handler or describe it.
// Neither throws.
class GIDCSPHostEntry {
public:
    // A framework exception goes to the default exception handler (its full
    // description to the error reporter); any other one is reported by its
    // text. A cancellation by the user is not a failure and reports nothing.
    static void ReportCurrentException();
    // The user-visible description of the exception being handled; empty for
    // a cancellation.
    static void DescribeCurrentException(GString& description);
    // Reports a failure that is not an exception.
    static void ReportFailure(const char* text);
};
