#pragma once
#include <cstdint>

#include "GBuffer.h"
#include "GString.h"

class GFileTypeImp;

// A kind of file: a descriptor (a string-pool id, or a text when the id is
// -1), the file-name extension without its dot, and the Mac creator and type
// codes (four bytes each, "????" when unknown), with the kind's number in the
// registry (0 for kinds made on the fly).
//
// The registry holds every known kind, in registration order: the built-in
// kinds that Initialize registers, kinds that layers add, and kinds that
// look-ups by extension or by creator and type make when nothing matches.
// Kinds are made only by the registry, which owns them; pointers handed out
// stay valid until Finalize. A platform hook (GFileTypeImp) names kinds the
// table does not know. The registry is not locked: look-ups of unknown kinds
// change it.
class GFileType {
public:
    GFileType(const GFileType& other);
    GFileType& operator=(const GFileType& other);
    ~GFileType();

    // The string-pool text of the id in the current language, or the
    // descriptor text when the id is -1.
    const GString& GetDescriptor() const;
    void GetDescriptor(GString& out) const { out = GetDescriptor(); }
    const GString& GetExtension() const { return mExtension; }
    void GetExtension(GString& out) const { out = mExtension; }
    const GBuffer& GetCreator() const { return mCreator; }
    void GetCreator(GBuffer& out) const { out = mCreator; }
    const GBuffer& GetType() const { return mType; }
    void GetType(GBuffer& out) const { out = mType; }
    int32_t GetUserID() const { return mUserID; }
    // The four bytes of a code as a big-endian number.
    uint32_t GetMacCreator() const { return FourBytes(mCreator); }
    uint32_t GetMacType() const { return FourBytes(mType); }

    // Extensions compare ignoring case; everything else exactly.
    bool operator==(const GFileType& other) const;
    bool operator!=(const GFileType& other) const { return !(*this == other); }

    // Registers the built-in texts and kinds; Finalize empties the registry,
    // last kind first.
    static void Initialize();
    static void Finalize();

    static const GFileType* AddFileType(int32_t descriptorID, const GString& extension, const GBuffer& creator,
                                        const GBuffer& type, int32_t userID);
    static const GFileType* AddFileType(const GString& descriptor, const GString& extension,
                                        const GBuffer& creator, const GBuffer& type, int32_t userID);
    // Installs the platform hook, deleting the one it replaces.
    static void SetFileTypeImp(GFileTypeImp* imp);

    // The default kind: the one set, else the first registered; null when the
    // registry is empty.
    static void SetDefault(const GFileType* type);
    static const GFileType* GetDefault();

    // The first registered kind that matches; null when none does.
    static const GFileType* GetFromDescriptor(const GString& descriptor);
    static const GFileType* GetFromCreator(const GBuffer& creator);
    static const GFileType* GetFromType(const GBuffer& type);
    static const GFileType* GetFromUserID(int32_t userID);

    // Always a kind: the first registered with the extension (case ignored),
    // else a new one made from the extension alone.
    static const GFileType* GetFromExtension(const GString& extension);
    // Always a kind: an exact match of both codes (and of the extension when
    // one is given), else the first that matches with "????" as a wildcard on
    // either side, else a new one made from the three.
    static const GFileType* GetFromCreatorAndType(const GBuffer& creator, const GBuffer& type,
                                                  const GString& extension);
    static const GFileType* GetFromCreatorAndType(uint32_t creator, uint32_t type, const GString& extension);

private:
    GFileType(int32_t descriptorID, const GString& extension, const GBuffer& creator, const GBuffer& type,
              int32_t userID);
    GFileType(const GString& descriptor, const GString& extension, const GBuffer& creator, const GBuffer& type,
              int32_t userID);
    // Made on the fly: the hook names them.
    explicit GFileType(const GString& extension);
    GFileType(const GBuffer& creator, const GBuffer& type, const GString& extension);

    void Set(const GFileType& other);
    static uint32_t FourBytes(const GBuffer& code);
    static const GFileType* Register(GFileType* type);

    int32_t mDescriptorID;
    GString mDescriptor;
    GString mExtension;
    GBuffer mCreator;
    GBuffer mType;
    int32_t mUserID;
};
