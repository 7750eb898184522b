#pragma once
// The stand-in's failure switch: STANDIN_FAIL lists calls, separated by
// commas, that fail as they would on a system that cannot do them, so that
// tests reach the callers' fallbacks. A call looked up by name is then not
// found.
namespace StandIn {

bool CallFails(const char* name);

}  // namespace StandIn
