#pragma once
#include <functional>
#include <string>
#include <vector>

// Runs `body` in a forked child process and returns the text it returned, so
// that a test can try process-wide state (caches filled once, settings read
// once, a network namespace of its own) afresh. Assertions belong in the
// parent: a child that dies or exits without finishing gives a text starting
// with "child failed".
std::string RunInChild(const std::function<std::string()>& body);

// Runs `body` in a child that has a network namespace of its own (only a
// loopback interface) after running each command there (argument vectors,
// e.g. {"ip", "tuntap", "add", ...}; /usr/sbin and /sbin are searched too).
// Gives a text starting with "skip:" when this process may not make a
// namespace, and "child failed" when a command fails.
std::string RunInOwnNetwork(const std::vector<std::vector<std::string>>& commands,
                            const std::function<std::string()>& body);

// Runs `body` as the first process of a process namespace of its own, with
// its own /proc, so that it sees no process but itself and those it starts.
// Gives a text starting with "skip:" when this process may not make one.
std::string RunInOwnProcessSpace(const std::function<std::string()>& body);

// Meant for a child of RunInChild: limits the process's address space to what
// it maps now plus `headroom` bytes, after making every new thread ask for a
// large stack, so that the next thread start finds no room. False when the
// limit cannot be set.
bool LimitAddressSpaceBelowAThreadStack(size_t headroom);

// Meant for a child of RunInChild: limits the process's address space to what
// it maps now plus `headroom` bytes, so that allocating more fails. False
// when the limit cannot be set.
bool LimitAddressSpace(size_t headroom);
