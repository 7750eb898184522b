// The registry of kinds: a table in registration order, the extension
// dictionary (lower-cased UTF-8 extension -> first kind registered with it),
// the default kind and the platform hook.
#include "GDict.h"
#include "GFileType.h"
#include "GFileTypeImp.h"
#include "GTable.h"
#include "GUTF8Encoding.h"

namespace {

// The creator or type code of a kind that has none; made on first use.
const GBuffer& UnknownCode()
{
    static const GBuffer code("????");
    return code;
}

struct Registry {
    GTable<GFileType*> kinds;
    GDict<GBuffer, GFileType*> byExtension;
    const GFileType* defaultKind = nullptr;
    GFileTypeImp* imp = nullptr;

    ~Registry()
    {
        Empty();
        delete imp;
    }
    void Empty()
    {
        byExtension.RemoveAll();
        defaultKind = nullptr;
        while (kinds.GetCount() > 0) {
            const int32_t last = kinds.GetCount() - 1;
            delete kinds[last];
            kinds.RemoveAt(last);
        }
    }
};

Registry& TheRegistry()
{
    static Registry registry;
    return registry;
}

GBuffer ExtensionKey(const GString& extension)
{
    GString lower(extension);
    lower.ToLower();
    return lower.GetBuffer(GUTF8Encoding::GetInstance());
}

// Four big-endian bytes.
GBuffer CodeBytes(uint32_t code)
{
    const unsigned char bytes[4] = {uint8_t(code >> 24), uint8_t(code >> 16), uint8_t(code >> 8), uint8_t(code)};
    return GBuffer(bytes, 4);
}

// `argument` matches `code` when either is the wildcard or both are equal.
bool MatchesOrWildcard(const GBuffer& argument, const GBuffer& code)
{
    return argument == UnknownCode() || code == UnknownCode() || argument == code;
}

}  // namespace

GFileType::GFileType(const GString& extension)
    : mDescriptorID(-1), mExtension(extension), mCreator(UnknownCode()), mType(UnknownCode()), mUserID(0)
{
    if (GFileTypeImp* imp = TheRegistry().imp)
        imp->GetDescriptorFromExtension(extension, mDescriptor);
}

GFileType::GFileType(const GBuffer& creator, const GBuffer& type, const GString& extension)
    : mDescriptorID(-1), mExtension(extension), mCreator(creator), mType(type), mUserID(0)
{
    if (GFileTypeImp* imp = TheRegistry().imp)
        imp->GetDescriptorFromCreatorAndType(GetMacCreator(), GetMacType(), mDescriptor);
}

const GFileType* GFileType::Register(GFileType* type)
{
    Registry& registry = TheRegistry();
    registry.kinds.Append(type);
    const GBuffer key = ExtensionKey(type->mExtension);
    if (!registry.byExtension.Lookup(key))
        registry.byExtension.Set(key, type);
    return type;
}

void GFileType::Finalize()
{
    TheRegistry().Empty();
}

const GFileType* GFileType::AddFileType(int32_t descriptorID, const GString& extension, const GBuffer& creator,
                                        const GBuffer& type, int32_t userID)
{
    return Register(new GFileType(descriptorID, extension, creator, type, userID));
}

const GFileType* GFileType::AddFileType(const GString& descriptor, const GString& extension,
                                        const GBuffer& creator, const GBuffer& type, int32_t userID)
{
    return Register(new GFileType(descriptor, extension, creator, type, userID));
}

void GFileType::SetFileTypeImp(GFileTypeImp* imp)
{
    Registry& registry = TheRegistry();
    if (registry.imp != imp)
        delete registry.imp;
    registry.imp = imp;
}

void GFileType::SetDefault(const GFileType* type)
{
    TheRegistry().defaultKind = type;
}

const GFileType* GFileType::GetDefault()
{
    const Registry& registry = TheRegistry();
    if (registry.defaultKind)
        return registry.defaultKind;
    return registry.kinds.GetCount() > 0 ? registry.kinds[0] : nullptr;
}

const GFileType* GFileType::GetFromDescriptor(const GString& descriptor)
{
    const GTable<GFileType*>& kinds = TheRegistry().kinds;
    for (int32_t i = 0; i < kinds.GetCount(); ++i)
        if (kinds[i]->GetDescriptor() == descriptor)
            return kinds[i];
    return nullptr;
}

const GFileType* GFileType::GetFromCreator(const GBuffer& creator)
{
    const GTable<GFileType*>& kinds = TheRegistry().kinds;
    for (int32_t i = 0; i < kinds.GetCount(); ++i)
        if (kinds[i]->mCreator == creator)
            return kinds[i];
    return nullptr;
}

const GFileType* GFileType::GetFromType(const GBuffer& type)
{
    const GTable<GFileType*>& kinds = TheRegistry().kinds;
    for (int32_t i = 0; i < kinds.GetCount(); ++i)
        if (kinds[i]->mType == type)
            return kinds[i];
    return nullptr;
}

const GFileType* GFileType::GetFromUserID(int32_t userID)
{
    const GTable<GFileType*>& kinds = TheRegistry().kinds;
    for (int32_t i = 0; i < kinds.GetCount(); ++i)
        if (kinds[i]->mUserID == userID)
            return kinds[i];
    return nullptr;
}

const GFileType* GFileType::GetFromExtension(const GString& extension)
{
    if (GFileType* const* found = TheRegistry().byExtension.Lookup(ExtensionKey(extension)))
        return *found;
    return Register(new GFileType(extension));
}

const GFileType* GFileType::GetFromCreatorAndType(const GBuffer& creator, const GBuffer& type,
                                                  const GString& extension)
{
    const GTable<GFileType*>& kinds = TheRegistry().kinds;
    const bool anyExtension = extension.IsEmpty();
    for (int32_t i = 0; i < kinds.GetCount(); ++i) {
        const GFileType* kind = kinds[i];
        if (kind->mCreator == creator && kind->mType == type && (anyExtension || kind->mExtension == extension))
            return kind;
    }
    for (int32_t i = 0; i < kinds.GetCount(); ++i) {
        const GFileType* kind = kinds[i];
        const bool unknownKind = kind->mCreator == UnknownCode() && kind->mType == UnknownCode();
        if (!unknownKind && MatchesOrWildcard(creator, kind->mCreator) && MatchesOrWildcard(type, kind->mType) &&
            (anyExtension || kind->mExtension == extension))
            return kind;
    }
    return Register(new GFileType(creator, type, extension));
}

const GFileType* GFileType::GetFromCreatorAndType(uint32_t creator, uint32_t type, const GString& extension)
{
    return GetFromCreatorAndType(CodeBytes(creator), CodeBytes(type), extension);
}
