#pragma once
#include <cstdlib>
#include <string>

#include "FileSystemTestSupport.h"
#include "GBufferSupport.h"
#include "GDateTime.h"
#include "GStringPool.h"

// The text as UTF-8, for comparisons and messages.
inline std::string Utf8Text(const GString& text)
{
    const GBuffer bytes = text.GetBuffer(GUTF8Encoding::GetInstance());
    return std::string(reinterpret_cast<const char*>(bytes.GetPtr()), size_t(bytes.GetLength()));
}

// Substitution tests: the file-system sandbox, the logon "tester" that the
// user folders are named after, and the string pool with the date and time
// texts, as the core layer starts them.
class VariableTest : public FileSystemTest {
protected:
    void SetUp() override
    {
        setenv("STANDIN_LOGON", "tester", 1);
        FileSystemTest::SetUp();
        GBufferSupport::SetLineEnding(true, true);
        GStringPool::Initialize();
        GDateTime::Initialize();
    }
    void TearDown() override
    {
        GStringPool::Finalize();
        GBufferSupport::SetLineEnding(false, false);
        FileSystemTest::TearDown();
    }
};
