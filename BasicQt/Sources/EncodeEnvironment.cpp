#include "EncodeEnvironment.h"

namespace Quorvel {

bool EncodeEnvironment::s_runningInJapaneseEnvironment = false;

bool EncodeEnvironment::runningInJapaneseEnvironment()
{
    return s_runningInJapaneseEnvironment;
}

void EncodeEnvironment::setRunningInJapaneseEnvironment(bool japanese)
{
    s_runningInJapaneseEnvironment = japanese;
}

}  // namespace Quorvel
