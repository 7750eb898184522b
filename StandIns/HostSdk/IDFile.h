#pragma once
#include "PMString.h"

// A file of the host, named by its native path.
class HOSTSDK_API IDFile {
public:
    IDFile();
    explicit IDFile(const PMString& path);

    const PMString& GetString() const;

private:
    PMString fPath;
};
