#pragma once
// Shell functions.
#include "wintypes.h"

// Whether the user has administrator rights: the stand-in's administrator is
// the superuser (effective user id 0).
BOOL IsUserAnAdmin();
