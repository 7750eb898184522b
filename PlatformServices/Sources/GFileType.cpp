#include "GFileType.h"

#include "GStringPool.h"

GFileType::GFileType(int32_t descriptorID, const GString& extension, const GBuffer& creator,
                     const GBuffer& type, int32_t userID)
    : mDescriptorID(descriptorID),
      mExtension(extension),
      mCreator(creator),
      mType(type),
      mUserID(userID)
{
}

GFileType::GFileType(const GString& descriptor, const GString& extension, const GBuffer& creator,
                     const GBuffer& type, int32_t userID)
    : mDescriptorID(-1),
      mDescriptor(descriptor),
      mExtension(extension),
      mCreator(creator),
      mType(type),
      mUserID(userID)
{
}

GString GFileType::GetDescriptor() const
{
    return mDescriptorID == -1 ? mDescriptor : GStringPool::GetString(mDescriptorID);
}

bool GFileType::operator==(const GFileType& other) const
{
    GString extension = mExtension, otherExtension = other.mExtension;
    extension.ToLower();
    otherExtension.ToLower();
    return mDescriptorID == other.mDescriptorID && mDescriptor == other.mDescriptor &&
           extension == otherExtension && mCreator == other.mCreator && mType == other.mType &&
           mUserID == other.mUserID;
}

uint32_t GFileType::FourBytes(const GBuffer& code)
{
    const unsigned char* bytes = code.GetPtr();
    uint32_t value = 0;
    for (int32_t i = 0; i < 4; ++i)
        value = (value << 8) | (i < code.GetLength() ? bytes[i] : 0u);
    return value;
}
