#pragma once
#include <cstdint>

#include "GBuffer.h"
#include "GString.h"

// A kind of file: a descriptor (a string-pool id, or a text when the id is
// -1), the file-name extension without its dot, and the Mac creator and
// type codes (four bytes each, "????" when unknown).
// The file-type registry completes this class: the built-in kinds, AddFileType,
// the look-ups (GetFromExtension and the others), the default kind and the
// platform hook. Until the registry makes kinds, its value constructors are
// public so that a caller can name a kind to give a file its extension.
class GFileType {
public:
    GFileType(int32_t descriptorID, const GString& extension, const GBuffer& creator,
              const GBuffer& type, int32_t userID);
    GFileType(const GString& descriptor, const GString& extension, const GBuffer& creator,
              const GBuffer& type, int32_t userID);

    // The string-pool text of the id in the current language, or the
    // descriptor text when the id is -1.
    GString GetDescriptor() const;
    const GString& GetExtension() const { return mExtension; }
    void GetExtension(GString& out) const { out = mExtension; }
    const GBuffer& GetCreator() const { return mCreator; }
    const GBuffer& GetType() const { return mType; }
    int32_t GetUserID() const { return mUserID; }
    // The four bytes of a code as a big-endian number.
    uint32_t GetMacCreator() const { return FourBytes(mCreator); }
    uint32_t GetMacType() const { return FourBytes(mType); }

    // Extensions compare ignoring case; everything else exactly.
    bool operator==(const GFileType& other) const;
    bool operator!=(const GFileType& other) const { return !(*this == other); }

private:
    static uint32_t FourBytes(const GBuffer& code);

    int32_t mDescriptorID;
    GString mDescriptor;
    GString mExtension;
    GBuffer mCreator;
    GBuffer mType;
    int32_t mUserID;
};
