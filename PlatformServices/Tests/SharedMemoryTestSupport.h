#pragma once
// Helpers of the tests of named mutexes and shared memory: texts, the
// exception a call raises, the system's own text for an error, and a
// reporter that keeps what it is told.
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GErrorReporter.h"
#include "GException.h"
#include "GString.h"
#include "GUTF8Encoding.h"

namespace SharedMemoryTests {

inline std::string Utf8(const GString& text)
{
    const GBuffer bytes = text.GetBuffer(GUTF8Encoding::GetInstance());
    return std::string(reinterpret_cast<const char*>(bytes.GetPtr()), size_t(bytes.GetLength()));
}

inline std::string TextOf(const GBuffer& bytes)
{
    return std::string(reinterpret_cast<const char*>(bytes.GetRawData()), size_t(bytes.GetLength()));
}

// What a call raised: "none", or the id and the description ("2450 text").
inline std::string Raised(const std::function<void()>& call)
{
    try {
        call();
    } catch (const GException& e) {
        return std::to_string(e.GetExceptionID()) + " " + Utf8(e.GetDescription());
    }
    return "none";
}

// Only the id of what a call raised, or 0.
inline int32_t RaisedID(const std::function<void()>& call)
{
    try {
        call();
    } catch (const GException& e) {
        return e.GetExceptionID();
    }
    return 0;
}

// The system's text for an error code, as the stand-in gives it, without its
// line end.
inline std::string SystemText(DWORD code)
{
    char text[512] = {};
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text, sizeof text,
                   nullptr);
    std::string result(text);
    while (!result.empty() && (result.back() == '\n' || result.back() == '\r'))
        result.pop_back();
    return result;
}

// Keeps every reported text; installed for a scope.
class KeptReports {
public:
    KeptReports() { GErrorReporter::SetInstance(new Reporter(mTexts)); }
    ~KeptReports() { GErrorReporter::SetInstance(nullptr); }
    KeptReports(const KeptReports&) = delete;
    KeptReports& operator=(const KeptReports&) = delete;

    const std::vector<std::string>& Texts() const { return *mTexts; }

private:
    class Reporter : public GErrorReporter {
    public:
        explicit Reporter(std::shared_ptr<std::vector<std::string>> texts) : mTexts(std::move(texts)) {}
        void Report(const GString& text) const override { mTexts->push_back(Utf8(text)); }

    private:
        std::shared_ptr<std::vector<std::string>> mTexts;
    };

    std::shared_ptr<std::vector<std::string>> mTexts = std::make_shared<std::vector<std::string>>();
};

}  // namespace SharedMemoryTests
