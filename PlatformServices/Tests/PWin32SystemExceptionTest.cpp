/*
 * Checks the Win32 system-error exception. It carries the code it was given under framework id
 * 40073. CheckForErrors and CheckHandle raise only when a call failed and the last error is
 * nonzero. DescribeError turns a code into the system's message text, with a fallback text when no
 * message is found. The probe reaches DescribeError and converts its result to UTF-16 units for
 * comparison. Tests that set STANDIN_LANGUAGE unset it before they end, so later tests see the
 * default language. The last fixture initializes GException over a string pool, so full
 * descriptions, locations and the id's pooled message can be checked.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "../../FrameworkCore/Tests/StringTestSupport.h"
#include "GSimpleException.h"
#include "PWin32SystemException.h"

class PWin32SystemExceptionProbe {
public:
    // With english true, US English is asked for first.
    static std::u16string Describe(int32_t code, bool english)
    {
        return UnitsOf(PWin32SystemException::DescribeError(code, english));
    }
};

namespace {

using Win32SystemErrors = StringsTest;

TEST(Win32SystemException, CarriesTheCodeAndTheFrameworkID)
{
    const PWin32SystemException e(5);
    EXPECT_EQ(e.GetSystemErrorCode(), 5);
    EXPECT_EQ(e.GetExceptionID(), 40073);
    // The id is the same whether it is read through the derived type or through the GException
    // base.
    const GException& asFramework = e;
    EXPECT_EQ(asFramework.GetExceptionID(), 40073);
    const PWin32SystemException copy(e);
    EXPECT_EQ(copy.GetSystemErrorCode(), 5);
}

TEST(Win32SystemException, CheckForErrorsRaisesOnlyForAFailedCallWithALastError)
{
    SetLastError(ERROR_ACCESS_DENIED);
    // A nonzero result, 1 or −1, never raises, even with a last error set.
    EXPECT_NO_THROW(PWin32SystemException::CheckForErrors(1));
    EXPECT_NO_THROW(PWin32SystemException::CheckForErrors(-1));
    SetLastError(0);
    // A zero result with last error 0 does not raise either: both conditions must hold.
    EXPECT_NO_THROW(PWin32SystemException::CheckForErrors(0));

    SetLastError(ERROR_SHARING_VIOLATION);
    try {
        PWin32SystemException::CheckForErrors(0);
        ADD_FAILURE() << "nothing raised";
    } catch (const PWin32SystemException& e) {
        // 32 is the value of ERROR_SHARING_VIOLATION set above.
        EXPECT_EQ(e.GetSystemErrorCode(), 32);
    }
}

TEST(Win32SystemException, CheckHandleRaisesForNullAndInvalidHandles)
{
    SetLastError(ERROR_ACCESS_DENIED);
    try {
        // The exception is caught as GException, and the dynamic_cast then proves its real type
        // and the code 5 taken from the last error.
        PWin32SystemException::CheckHandle(INVALID_HANDLE_VALUE);
        ADD_FAILURE() << "nothing raised";
    } catch (const GException& e) {
        EXPECT_EQ(e.GetExceptionID(), 40073);
        EXPECT_EQ(dynamic_cast<const PWin32SystemException&>(e).GetSystemErrorCode(), 5);
    }
    SetLastError(ERROR_FILE_NOT_FOUND);
    EXPECT_THROW(PWin32SystemException::CheckHandle(nullptr), PWin32SystemException);
    SetLastError(0);
    // As with CheckForErrors, a null handle with last error 0 does not raise.
    EXPECT_NO_THROW(PWin32SystemException::CheckHandle(nullptr));

    // A real failed call: opening a file that is not there.
    const HANDLE file = CreateFileW(u"C:\\no such folder\\none.txt", GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    try {
        PWin32SystemException::CheckHandle(file);
        ADD_FAILURE() << "nothing raised";
    } catch (const PWin32SystemException& e) {
        // The folder, not just the file, is missing, so the call's last error is 3 rather than 2.
        EXPECT_EQ(e.GetSystemErrorCode(), 3);
    }
}

TEST_F(Win32SystemErrors, EnglishTextWithoutTheFinalLineBreak)
{
    // System message texts end in a CR LF pair, which is stripped here.
    EXPECT_EQ(PWin32SystemExceptionProbe::Describe(2, true), u"The system cannot find the file specified.");
    EXPECT_EQ(PWin32SystemExceptionProbe::Describe(32, true),
              u"The process cannot access the file because it is being used by another process.");
}

TEST_F(Win32SystemErrors, OtherLanguagesAskTheUsersDefaultLanguage)
{
    // The user's language has the texts here: it gives them.
    EXPECT_EQ(PWin32SystemExceptionProbe::Describe(5, false), u"Access is denied.");
}

TEST_F(Win32SystemErrors, WithoutTextsInAnyLanguageTheFailureIsDescribed)
{
    // A German system without German texts: every attempt fails for the language.
    setenv("STANDIN_LANGUAGE", "de-DE", 1);
    // When no text exists, the fallback names the code asked for and the lookup's own last error.
    EXPECT_EQ(PWin32SystemExceptionProbe::Describe(2, false),
              u"Get system error string for error code 2 failed with error code 1815");
    // US English asked first still finds the text.
    EXPECT_EQ(PWin32SystemExceptionProbe::Describe(2, true), u"The system cannot find the file specified.");
    unsetenv("STANDIN_LANGUAGE");

    // A code without any text: the system's own error for that.
    EXPECT_EQ(PWin32SystemExceptionProbe::Describe(99999, true),
              u"Get system error string for error code 99999 failed with error code 317");
}

}  // namespace

#include "GException.h"
#include "GExceptionLocation.h"
#include "../../FrameworkCore/Tests/StringPoolTestSupport.h"

namespace {

class Win32SystemExceptionTexts : public StringPoolTest {
protected:
    void SetUp() override
    {
        StringPoolTest::SetUp();
        // The pool must be set up before GException::Initialize, so the exception texts can be
        // found.
        GException::Initialize();
    }
};

TEST_F(Win32SystemExceptionTexts, DescribedByTheSystemsTextInTheCurrentLanguage)
{
    const PWin32SystemException e(2);
    EXPECT_EQ(Utf8(e.GetDescription()), "The system cannot find the file specified.");
    const GString text("C:\\missing.txt");
    // While this location is alive, full descriptions are prefixed with its text and ": ".
    GExceptionLocation location(text);
    EXPECT_EQ(Utf8(PWin32SystemException(5).GetFullDescription()), "C:\\missing.txt: Access is denied.");
    // The description comes from the system, not from a translatable pool entry.
    EXPECT_FALSE(e.GetLngDescription().IsTranslatable());
    // The id's own message stays in the pool for those who ask by id.
    EXPECT_EQ(Utf8(GStringPool::GetString(40073)), "A Win32 System Error has occurred");
}

TEST_F(Win32SystemExceptionTexts, AnotherCurrentLanguageAsksTheUsersLanguage)
{
    // A German pool entry exists, yet the exception's description still comes from the system.
    Put("deDE", 40010, "Datei nicht gefunden");
    setenv("STANDIN_LANGUAGE", "de-DE", 1);
    const PWin32SystemException e(2);
    EXPECT_EQ(Utf8(e.GetDescription()), "The system cannot find the file specified.");
    {
        // With deDE forced, the lookup goes to the user's language, de-DE, which has no texts, so
        // the fallback appears.
        GStringPool::TempLanguageForcer german{GString("deDE")};
        EXPECT_EQ(Utf8(e.GetDescription()),
                  "Get system error string for error code 2 failed with error code 1815");
    }
    unsetenv("STANDIN_LANGUAGE");
}

}  // namespace
