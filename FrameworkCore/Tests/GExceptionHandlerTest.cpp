/*
 * Tests GExceptionHandler's no-argument Handle, called inside catch(...), which routes the caught
 * exception to the overload for its type. RecordingHandler logs each overload reached, along with
 * the exception's id. Abort exceptions and those from outside the family leave the handler without
 * reaching any overload, and a call outside a catch block does nothing. The last test checks
 * GErrorReporter's singleton: a default made on demand, and installed reporters deleted when they
 * are replaced by nullptr.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "GAbortException.h"
#include "GErrorReporter.h"
#include "GExceptionHandler.h"
#include "GMemoryException.h"
#include "GSimpleException.h"
#include "GString.h"

namespace {

// A member of the family that is neither simple, memory nor abort.
class OtherException : public GException {
public:
    // An id with no class of its own, so only the general overload fits.
    OtherException() : GException(40073) {}
};

// Records which overload received what.
class RecordingHandler : public GExceptionHandler {
public:
    using GExceptionHandler::Handle;
    void Handle(const GSimpleException& e) const override { Record("simple", e); }
    void Handle(const GMemoryException& e) const override { Record("memory", e); }
    void Handle(const GException& e) const override { Record("general", e); }

    // Mutable because every Handle override is const.
    mutable std::vector<std::string> mCalls;

private:
    void Record(const char* overload, const GException& e) const
    {
        mCalls.push_back(std::string(overload) + " " + std::to_string(e.GetExceptionID()));
    }
};

template <class E>
std::vector<std::string> Dispatch(const E& thrown)
{
    RecordingHandler handler;
    try {
        // Throws a copy of the concrete type E, so catch(...) holds the derived class.
        throw thrown;
    } catch (...) {
        handler.Handle();
    }
    return handler.mCalls;
}

TEST(ExceptionHandler, DispatchesByType)
{
    EXPECT_EQ(Dispatch(GSimpleException(40010)), std::vector<std::string>{"simple 40010"});
    // GMemoryException carries id 2451.
    EXPECT_EQ(Dispatch(GMemoryException()), std::vector<std::string>{"memory 2451"});
    EXPECT_EQ(Dispatch(OtherException()), std::vector<std::string>{"general 40073"});
}

TEST(ExceptionHandler, CancellationAndForeignExceptionsLeaveTheHandler)
{
    RecordingHandler handler;
    bool abortLeft = false;
    try {
        try {
            throw GAbortException();
        } catch (...) {
            handler.Handle();
        }
    } catch (const GAbortException& e) {
        // The abort exception leaves the handler with its id, 2459, unchanged.
        abortLeft = e.GetExceptionID() == 2459;
    }
    EXPECT_TRUE(abortLeft);

    bool foreignLeft = false;
    try {
        try {
            throw std::runtime_error("foreign");
        } catch (...) {
            handler.Handle();
        }
    } catch (const std::runtime_error& e) {
        foreignLeft = std::string(e.what()) == "foreign";
    }
    EXPECT_TRUE(foreignLeft);
    // Neither the abort nor the foreign exception reached a recording overload.
    EXPECT_TRUE(handler.mCalls.empty());
}

TEST(ExceptionHandler, OutsideACatchBlockNothingHappens)
{
    RecordingHandler handler;
    handler.Handle();
    EXPECT_TRUE(handler.mCalls.empty());
}

class CountingReporter : public GErrorReporter {
public:
    explicit CountingReporter(int* deleted) : mDeleted(deleted) {}
    ~CountingReporter() override { ++*mDeleted; }

private:
    int* mDeleted;
};

TEST(ErrorReporter, DefaultIsMadeOnDemandAndInstalledOnesAreOwned)
{
    GErrorReporter* first = GErrorReporter::GetInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GErrorReporter::GetInstance(), first);
    first->Report(GString("discarded"));

    int deleted = 0;
    auto* installed = new CountingReporter(&deleted);
    GErrorReporter::SetInstance(installed);
    EXPECT_EQ(GErrorReporter::GetInstance(), installed);
    // Installing the current reporter again must not delete it.
    GErrorReporter::SetInstance(installed);  // the same one again is kept
    EXPECT_EQ(deleted, 0);
    // nullptr deletes the installed reporter, and the next GetInstance makes a new default.
    GErrorReporter::SetInstance(nullptr);
    EXPECT_EQ(deleted, 1);
    GErrorReporter* fresh = GErrorReporter::GetInstance();
    EXPECT_NE(fresh, nullptr);
    // Leaves the default slot empty for later tests.
    GErrorReporter::SetInstance(nullptr);
}

}  // namespace
