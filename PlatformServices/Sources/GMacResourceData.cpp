#include "GMacResourceData.h"

#include "GASCIIEncoding.h"
#include "GDict.h"
#include "GMacRomanEncoding.h"
#include "GPDFDocEncoding.h"
#include "GPlatformEncoding.h"
#include "GShiftJISEncoding.h"
#include "GString.h"
#include "GStringSupport.h"
#include "GTable.h"
#include "GUnicodeEncoding.h"
#include "GWinAnsiEncoding.h"

namespace {

const GString& IDKey()
{
    static const GString key("MacResourceID");
    return key;
}

const GString& OffsetKey()
{
    static const GString key("MacResourceOffset");
    return key;
}

const GString& LengthKey()
{
    static const GString key("MacResourceLength");
    return key;
}

const GString& NameKey()
{
    static const GString key("MacResourceName");
    return key;
}

// Names were written on Macs, mostly in Mac Roman or Shift-JIS: those come
// first. An encoding that is not there (no platform encoding) is left out.
GTable<GEncoding*> NameEncodings()
{
    GEncoding* const all[] = {GMacRomanEncoding::GetInstance(), GShiftJISEncoding::GetInstance(),
                              GUnicodeEncoding::GetInstance(),  GASCIIEncoding::GetInstance(),
                              GWinAnsiEncoding::GetInstance(),  GPlatformEncoding::GetInstance(),
                              GPDFDocEncoding::GetInstance()};
    GTable<GEncoding*> encodings;
    for (GEncoding* encoding : all)
        if (encoding)
            encodings.Append(encoding);
    return encodings;
}

}  // namespace

void GMacResourceData::GetParams(GDict<GString, GString>& params) const
{
    params.Set(IDKey(), GString(int32_t(mResourceID)));
    params.Set(OffsetKey(), GString(mOffset));
    params.Set(LengthKey(), GString(mLength));
    GString name;
    GStringSupport::AssignEncoding(mName, name, NameEncodings());
    params.Set(NameKey(), name);
}

void GMacResourceData::SetParams(const GDict<GString, GString>& params)
{
    if (const GString* id = params.Lookup(IDKey()))
        mResourceID = int16_t(id->GetInt32());
    if (const GString* offset = params.Lookup(OffsetKey()))
        mOffset = uint32_t(offset->GetInt64());
    if (const GString* length = params.Lookup(LengthKey()))
        mLength = uint32_t(length->GetInt64());
    if (const GString* name = params.Lookup(NameKey()))
        GStringSupport::GetBuffer(*name, mName, NameEncodings());
}

bool GMacResourceData::operator==(const GMacResourceData& other) const
{
    return mResourceID == other.mResourceID && mName == other.mName && mOffset == other.mOffset &&
           mLength == other.mLength;
}
