#pragma once
// The system's account database, read in a way that is safe on any thread:
// getpwuid and getpwnam hand every thread of the process one shared entry.
#include <string>

#include <sys/types.h>

namespace StandIn {

struct Account {
    std::string name;
    std::string home;
    uid_t uid = 0;
};

// False when there is no such account.
bool AccountById(uid_t uid, Account& account);
bool AccountByName(const std::string& name, Account& account);

}  // namespace StandIn
