#include "GFileType.h"

#include "GStringPool.h"

GFileType::GFileType(int32_t descriptorID, const GString& extension, const GBuffer& creator,
                     const GBuffer& type, int32_t userID)
    : mDescriptorID(descriptorID), mExtension(extension), mCreator(creator), mType(type), mUserID(userID)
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

GFileType::GFileType(const GFileType& other) : mDescriptorID(-1), mUserID(0)
{
    Set(other);
}

GFileType& GFileType::operator=(const GFileType& other)
{
    Set(other);
    return *this;
}

GFileType::~GFileType() = default;

void GFileType::Set(const GFileType& other)
{
    mDescriptorID = other.mDescriptorID;
    mDescriptor = other.mDescriptor;
    mExtension = other.mExtension;
    mCreator = other.mCreator;
    mType = other.mType;
    mUserID = other.mUserID;
}

const GString& GFileType::GetDescriptor() const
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
    // Codes have four bytes; a shorter one reads as if padded with zeros.
    const unsigned char* bytes = code.GetPtr();
    uint32_t value = 0;
    for (int32_t i = 0; i < 4; ++i)
        value = (value << 8) | (i < code.GetLength() ? bytes[i] : 0u);
    return value;
}
