// The STANDIN_FAIL switch, read at every call so that a test may change it.
#include "FailureSwitch.h"

#include <sstream>
#include <string>

#include "StandIn.h"

namespace StandIn {

bool CallFails(const char* name)
{
    std::istringstream list(Setting("STANDIN_FAIL", std::string()));
    std::string entry;
    while (std::getline(list, entry, ','))
        if (entry == name)
            return true;
    return false;
}

}  // namespace StandIn
