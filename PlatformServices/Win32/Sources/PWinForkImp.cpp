#include "PWinForkImp.h"

#include "GDict.h"
#include "PWinForkInStream.h"
#include "PWinForkOutStream.h"

namespace {

const GString& ForkNameKey()
{
    static const GString key("ForkName");
    return key;
}

}  // namespace

bool PWinForkImp::operator==(const PWinForkImp& other) const
{
    return mForkName == other.mForkName;
}

void PWinForkImp::GetParams(GDict<GString, GString>& params) const
{
    params.Set(ForkNameKey(), mForkName);
}

void PWinForkImp::SetParams(const GDict<GString, GString>& params)
{
    if (const GString* name = params.Lookup(ForkNameKey()))
        mForkName = *name;
}

GInStream* PWinForkImp::CreateInStream(const GPathName& file) const
{
    return new PWinForkInStream(file, mForkName);
}

GOutStream* PWinForkImp::CreateOutStream(const GPathName& file) const
{
    return new PWinForkOutStream(file, mForkName);
}
