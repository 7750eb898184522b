#pragma once
#include <cstdint>

#include "GFileTypeImp.h"

// The Windows hook of the file-type registry: an extension's descriptor is
// the text Windows shows for it, read from the class registrations under
// HKEY_CLASSES_ROOT (".ext" names a class, the class's default value is the
// text). Windows has no mapping from Mac creator and type codes.
class PWinFileTypeImp : public GFileTypeImp {
public:
    // Always false.
    bool GetDescriptorFromCreatorAndType(uint32_t creator, uint32_t type, GString& descriptor) override;
    // False, with the descriptor left alone, when a step is missing.
    bool GetDescriptorFromExtension(const GString& extension, GString& descriptor) override;
};
