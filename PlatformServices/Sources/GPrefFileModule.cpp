#include "GPrefFileModule.h"

#include "GDictListReader.h"
#include "GException.h"
#include "GFileOutStream.h"

GPrefFileModule::GPrefFileModule(const GPathName& path, const GEncoding* encoding)
    : GPrefModule(encoding), mPath(path)
{
    try {
        ReadDict();
    } catch (const GException&) {
        // A read that broke off may have left some groups behind.
        mGroups.RemoveAll();
        mDirty = false;
    }
}

GPrefFileModule::~GPrefFileModule() = default;

void GPrefFileModule::SaveAs(const GPathName& path)
{
    mPath = path;
    mDirty = true;
    WriteDict();
}

void GPrefFileModule::ReadDict()
{
    mDirty = false;
    GDictBufferReader<GBuffer, GString> reader(mGroups, GString("#BEGINPREFS"), GString("#ENDPREFS"));
    reader.ReadFile(mPath, mEncoding.Get());
}

void GPrefFileModule::WriteDict()
{
    if (!mDirty)
        return;
    GFileOutStream out(mPath, true);
    GetPrefsDataToStream(out, mEncoding.Get());
    out.Flush();
    mDirty = false;
}
