#pragma once
// The stand-in's own side of the registry: where it lives and how a test
// fills it. Not part of the Windows API.
//
// The registry is a tree of folders under <root>/registry, one per key, each
// holding its key's store ".values" (class name, subkeys with the folders they
// live in, values in creation order). A change takes the key's lock file
// ".lock", reads the store as it is now, and replaces it whole with a rename,
// so another process sees the old or the new state and two processes changing
// one key both keep their changes. A fresh registry is made from the import
// text checked in with the stand-in (a few class registrations of a Windows 7
// install).
//
// STANDIN_REGISTRY_FAULT=kill-midway makes the next store write kill its own
// process halfway through writing, as a crash would (for tests).
#include <string>

namespace StandIn {

// Imports registry text in the form of the Windows registry editor's files
// (UTF-8): "[HKEY_CLASSES_ROOT\.txt]" lines name keys (made when missing;
// HKCR, HKCU and HKLM may stand for the roots), then value lines: @ or a
// quoted name, '=', and a quoted text (\\ and \" escaped), dword:1234abcd,
// hex:01,02 or hex(7):.. (a '\' at the line end continues the bytes). Lines
// starting with ';' and a "Windows Registry Editor" header are skipped.
// False, with the line and what is wrong in `error`, at the first line it
// cannot take; lines before it stay imported.
bool ImportRegistryText(const std::string& text, std::string* error = nullptr);

// The text a fresh registry is made from.
const std::string& SeedRegistryText();

}  // namespace StandIn
