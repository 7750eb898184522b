// Reading the trace settings file.
#include "GTrace.h"

#include "GDictIterator.h"
#include "GDictListReader.h"
#include "GPathName.h"
#include "GPlatformEncoding.h"

namespace {
typedef GDict<GString, GString> Group;
}

// Groups are read between the #BEGINPREFS and #ENDPREFS markers. "Defaults" sets the global
// switches and is removed so that it is not taken as a category. Each other group is stored as a
// category, with 1 for logging and 2 for alerting; for example, Log=true and Assert=false give 1.
void GTrace::ReadPrefs(const GPathName& path)
{
    GDict<GBuffer, Group> groups;
    GDictBufferReader<GString, GString> reader(groups, GString("#BEGINPREFS"), GString("#ENDPREFS"));
    // No encoding: a byte-order mark decides, else the platform's.
    reader.ReadFile(path, nullptr);
    const GBuffer defaults("Defaults");
    if (const Group* group = groups.Lookup(defaults)) {
        ReadDefaults(*group);
        groups.Remove(defaults);
    }
    GDictIterator<GBuffer, Group> categories(groups);
    GBuffer category;
    Group keys;
    while (categories.GetNext(category, keys)) {
        bool log, alert;
        // Both flags start from the defaults for the category's kind, so only the keys that are
        // present change them.
        GetKindFlags(GetCatType(category), log, alert);
        SetDefaultBool(keys, "Log", log);
        SetDefaultBool(keys, "Assert", alert);
        mCategories.Set(category, static_cast<unsigned char>((log ? 1 : 0) | (alert ? 2 : 0)));
    }
}

void GTrace::ReadDefaults(const Group& group)
{
    SetDefaultBool(group, "Log", mLogPlain);
    SetDefaultBool(group, "LogAssert", mLogAssert);
    SetDefaultBool(group, "LogDetail", mLogDetail);
    SetDefaultBool(group, "AssertOnLog", mAlertPlain);
    SetDefaultBool(group, "AssertOnAssert", mAlertAssert);
    SetDefaultBool(group, "AssertOnDetail", mAlertDetail);
    SetDefaultBuffer(group, "Indent", mIndent);
    SetDefaultBuffer(group, "Prefix", mPrefix);
    SetDefaultBool(group, "LogLocation", mLogLocation);
    SetDefaultBool(group, "LogTime", mLogTime);
    SetDefaultBool(group, "AlwaysUseNewFile", mAlwaysUseNewFile);
}

// The uppercased value is compared with mTrue, mOne, mFalse and mZero; a missing key or any other
// value leaves flag as it was.
void GTrace::SetDefaultBool(const Group& group, const char* key, bool& flag) const
{
    const GString* value = group.Lookup(GString(key));
    if (!value)
        return;
    GString upper(*value);
    upper.ToUpper();
    if (upper == mTrue || upper == mOne)
        flag = true;
    else if (upper == mFalse || upper == mZero)
        flag = false;
}

void GTrace::SetDefaultBuffer(const Group& group, const char* key, GBuffer& text) const
{
    const GString* value = group.Lookup(GString(key));
    // An empty value leaves the text unchanged, so the file cannot clear an indent or prefix.
    if (value && !value->IsEmpty())
        text = value->GetBuffer(GPlatformEncoding::GetInstance());
}
