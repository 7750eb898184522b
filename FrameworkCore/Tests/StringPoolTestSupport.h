#pragma once
#include <string>

#include "GBufferSupport.h"
#include "GStringPool.h"
#include "GStringPoolTable.h"
#include "StringTestSupport.h"

// Starts the encodings and the string pool as the core layer does, with the
// platform line end CR LF, and stops them in the reverse order.
class StringPoolTest : public StringsTest {
protected:
    void SetUp() override
    {
        StringsTest::SetUp();
        GBufferSupport::SetLineEnding(true, true);
        GStringPool::Initialize();
    }

    void TearDown() override
    {
        GStringPool::Finalize();
        GBufferSupport::SetLineEnding(false, false);
        StringsTest::TearDown();
    }

    // Stores an ASCII text under the id in the language's table, replacing
    // what is there.
    static void Put(const char* language, int32_t id, const char* text)
    {
        GStringPool::GetTable(GString(language)).SetString(id, GString(text), GASCIIEncoding::GetInstance());
    }

    static std::string Current()
    {
        GString language;
        GStringPool::GetLanguage(language);
        return Utf8(language);
    }

    // The text as UTF-8, for comparisons and messages.
    static std::string Utf8(const GString& text)
    {
        return Text(text.GetBuffer(GUTF8Encoding::GetInstance()));
    }
};
