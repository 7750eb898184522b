/*
 * Builds and checks ids for shared memory and holds a table of numbered special ids. Every
 * constructor that takes text accepts only ASCII letters, digits and '_', throwing
 * GSimpleException otherwise; the GString one first requires an exact ASCII round trip. The
 * special table exists only between Initialize and Finalize, and GetSpecialID returns an empty id
 * outside that span or for an unknown number.
 */
#include "GShMemID.h"

#include <cstring>

#include "GASCIIEncoding.h"
#include "GDict.h"
#include "GIPPrefix.h"
#include "GSimpleException.h"
#include "GString.h"
#include "PWin32IPMutexImp.h"

namespace {

const int32_t cInvalidCharacters = 40162;

// Null outside Initialize .. Finalize.
GDict<int32_t, GShMemID>* sSpecialIDs = nullptr;

bool IsIDByte(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

const GShMemID::MaxLength GShMemID::cMaxLength{};

GShMemID::MaxLength::operator int32_t() const
{
    // Worked out on each conversion: the platform's largest id size less the length of the mutex
    // prefix.
    return PWin32IPMutexImp::GetMaxIDSize() - int32_t(std::strlen(GIPPrefix::GetPrefix(GIPPrefix::cMutex)));
}

GShMemID::GShMemID(const char* text) : mID(text)
{
    Validate(mID);
}

GShMemID::GShMemID(const GBuffer& text) : mID(text)
{
    Validate(mID);
}

GShMemID::GShMemID(const GString& text)
{
    // An empty text leaves the id empty without validation.
    if (text.IsEmpty())
        return;
    const GASCIIEncoding* ascii = GASCIIEncoding::GetInstance();
    GBuffer bytes;
    const int32_t result = text.GetBuffer(bytes, ascii);
    // Rejects text the ASCII encoding cannot hold exactly, since the round-tripped string must
    // equal the original.
    if (result != 1 || GString(bytes, ascii, true) != text)
        throw GSimpleException(cInvalidCharacters);
    Validate(bytes);
    mID = bytes;
}

void GShMemID::Validate(const GBuffer& text)
{
    const unsigned char* bytes = text.GetRawData();
    for (int32_t i = 0; i < text.GetLength(); ++i)
        if (!IsIDByte(bytes[i]))
            throw GSimpleException(cInvalidCharacters);
}

GShMemID& GShMemID::operator+=(const GShMemID& other)
{
    // Joins without checking again: two valid ids always join into a valid one.
    mID += other.mID;
    return *this;
}

GShMemID operator+(const GShMemID& first, const GShMemID& second)
{
    GShMemID joined(first);
    joined += second;
    return joined;
}

void GShMemID::Initialize()
{
    if (!sSpecialIDs)
        sSpecialIDs = new GDict<int32_t, GShMemID>();
    // Emptying first lets Initialize run again without leaving old entries.
    sSpecialIDs->RemoveAll();
    sSpecialIDs->Set(1, GShMemID("P"));
    sSpecialIDs->Set(2, GShMemID("G"));
    sSpecialIDs->Set(3, GShMemID("M"));
    sSpecialIDs->Set(101, GShMemID("MQ"));
    sSpecialIDs->Set(102, GShMemID("PS"));
    // Built from entry 2, so it must follow that Set; 201 becomes "G" joined with "IPC".
    sSpecialIDs->Set(201, GetSpecialID(2) + GShMemID("IPC"));
    sSpecialIDs->Set(202, GetSpecialID(2) + GShMemID("IPCTest"));
}

void GShMemID::Finalize()
{
    delete sSpecialIDs;
    sSpecialIDs = nullptr;
}

GShMemID GShMemID::GetSpecialID(int32_t number)
{
    if (!sSpecialIDs)
        return GShMemID();
    const GShMemID* id = sSpecialIDs->Lookup(number);
    return id ? *id : GShMemID();
}
