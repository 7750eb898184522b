#pragma once
// The name a fork stream opens: the file's path for Win32 calls followed by
// the fork's stream suffix.
#include <string>

#include "PWin32FileSystemText.h"

namespace PWinForkStreamName {

inline std::u16string Of(const GPathName& file, const GString& forkName)
{
    return PWin32FileSystemText::ApiPath(file) + PWin32FileSystemText::Wide(forkName);
}

}  // namespace PWinForkStreamName
