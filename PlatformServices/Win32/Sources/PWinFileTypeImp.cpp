#include "PWinFileTypeImp.h"

#include "GString.h"
#include "PRegistryKey.h"

namespace {

// The registry's texts are read with room for this many bytes.
const int32_t cMaxTextBytes = 100;

// The default value of a class-root key when it is a text.
bool DefaultText(const GString& keyName, GString& text)
{
    const PRegistryKey key(HKEY_CLASSES_ROOT, keyName, KEY_READ);
    int32_t type = 0;
    return key.Exists() && key.QueryString(GString(), text, cMaxTextBytes, type) && type == REG_SZ;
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
