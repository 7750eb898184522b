#include "PWinFileTypeImp.h"

#include "GString.h"
#include "PRegistryKey.h"

namespace {

// The default value of a class-root key when it is a text, read whole: a
// class name or description is never taken as missing for its length.
bool DefaultText(const GString& keyName, GString& text)
{
    const PRegistryKey key(HKEY_CLASSES_ROOT, keyName, KEY_READ);
    int32_t type = 0;
    return key.Exists() && key.QueryString(GString(), text, type) && type == REG_SZ;
}

}  // namespace

bool PWinFileTypeImp::GetDescriptorFromCreatorAndType(uint32_t, uint32_t, GString&)
{
    return false;
}

bool PWinFileTypeImp::GetDescriptorFromExtension(const GString& extension, GString& descriptor)
{
    GString className, text;
    if (!DefaultText(GString(".") + extension, className) || !DefaultText(className, text))
        return false;
    descriptor = text;
    return true;
}
