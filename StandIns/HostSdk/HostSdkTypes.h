#pragma once
// The host SDK's basic types, with the widths of 32-bit Windows.
#include <cstdint>

// The host's calls are exported from its SDK library; the attribute keeps them
// visible to a module built with hidden visibility.
#define HOSTSDK_API __attribute__((visibility("default")))

typedef uint32_t PMIID;             // an interface id
typedef uint32_t ClassID;           // a class (boss) or unit id
typedef uint32_t ImplementationID;  // the id an interface factory creates
typedef uint32_t ActionID;
typedef int16_t bool16;
typedef int32_t ErrorCode;

const bool16 kTrue = 1;
const bool16 kFalse = 0;
const ErrorCode kSuccess = 0;
const ErrorCode kFailure = 1;

const PMIID kInvalidInterfaceID = 0;
const ActionID kInvalidActionID = 0;
