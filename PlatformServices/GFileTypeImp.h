#pragma once
#include <cstdint>

class GString;

// The platform's side of the file-type registry: descriptors for kinds the
// registry does not know. GFileType owns the installed one.
class GFileTypeImp {
public:
    GFileTypeImp() = default;
    GFileTypeImp(const GFileTypeImp&) = default;
    GFileTypeImp& operator=(const GFileTypeImp&) = default;
    virtual ~GFileTypeImp() = default;

    // Creator and type codes as big-endian numbers. True when the platform
    // names the kind; `descriptor` is then filled.
    virtual bool GetDescriptorFromCreatorAndType(uint32_t creator, uint32_t type, GString& descriptor) = 0;
    // The extension without its dot.
    virtual bool GetDescriptorFromExtension(const GString& extension, GString& descriptor) = 0;
};
