#pragma once

namespace Quorvel {

// Whether the application runs in a Japanese environment: a process-wide flag
// that the application sets, false until it does.
class EncodeEnvironment {
public:
    static bool runningInJapaneseEnvironment();
    static void setRunningInJapaneseEnvironment(bool japanese);

private:
    static bool s_runningInJapaneseEnvironment;
};

}  // namespace Quorvel
