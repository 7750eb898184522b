#pragma once
// The security-support header that callers include for GetUserNameExW.
#include "secext.h"
