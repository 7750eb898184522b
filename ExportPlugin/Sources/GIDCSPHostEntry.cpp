/*
 * Turns the exception being handled at a host entry point into a report or a text, so that none of
 * them escapes to the host. ReportCurrentException and DescribeCurrentException rethrow the
 * current exception to sort it by type, so they must be called from inside a catch handler.
 * ReportFailure reports a text it is given. Each of the three ends in a catch-all.
 */
#include "GIDCSPHostEntry.h"

#include <exception>
#include <string>

#include "GAbortException.h"
#include "GDefaultExceptionHandler.h"
#include "GErrorReporter.h"
#include "GException.h"
#include "GString.h"

namespace {

const char cUnknownException[] = "An exception of unknown type reached a host entry point.";
const char cStandardException[] = "An exception reached a host entry point: ";

void Report(const GString& text)
{
    GErrorReporter::GetInstance()->Report(text);
}

}  // namespace

void GIDCSPHostEntry::ReportCurrentException()
{
    try {
        try {
            // Rethrows the exception being handled; called outside a handler, this ends the
            // program.
            throw;
        } catch (const GAbortException&) {
        } catch (const GException&) {
            // Framework exceptions go to the default handler, while aborts above are dropped
            // silently.
            GDefaultExceptionHandler().Handle();
        } catch (const std::exception& e) {
            // Plain text: the framework's encodings may not run at this point.
            Report(GString((std::string(cStandardException) + e.what()).c_str()));
        } catch (...) {
            Report(GString(cUnknownException));
        }
    } catch (...) {
        // Reporting failed as well; the host must still not see it.
    }
}

void GIDCSPHostEntry::DescribeCurrentException(GString& description)
{
    // Cleared first, so an abort, or a failure while describing, leaves the description empty.
    description.Clear();
    try {
        try {
            throw;
        } catch (const GAbortException&) {
        } catch (const GException& e) {
            description = e.GetDescription();
        } catch (const std::exception& e) {
            description = GString(e.what());
        } catch (...) {
            description = GString(cUnknownException);
        }
    } catch (...) {
    }
}

void GIDCSPHostEntry::ReportFailure(const char* text)
{
    try {
        Report(GString(text));
    } catch (...) {
    }
}
