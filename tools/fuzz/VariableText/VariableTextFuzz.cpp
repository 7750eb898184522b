// Variable substitution over arbitrary text, with the manager's options and
// the current time taken from the first bytes. Expansion ends; it fails
// (with an empty result) exactly when the text has a '%' that is never closed
// or a token that has no value; the text with every '%' doubled expands to
// the text itself (composed); file-name-friendly values of the text tokens hold no
// character Windows refuses in names.
#include <cstdlib>

#include "FuzzFramework.h"
#include "FuzzSupport.h"
#include "FuzzText.h"
#include "GDateTime.h"
#include "GDictIterator.h"
#include "GString.h"
#include "GVariableMgr.h"

namespace {

class FuzzVariables : public GVariableMgr {
public:
    FuzzVariables(bool friendly, VariableCategories category, const GDateTime& now)
        : GVariableMgr(friendly, category), mNow(now)
    {
    }
    GDateTime GetCurrentDateTime() override { return mNow; }
    void GetUserName(GString& out) override { out = GString("Jo %User% Doe"); }
    void GetUserCompany(GString& out) override { out = GString("ACME: <Labs>|?*"); }
    void GetCurrentDocumentName(GString& out) override { out = GString("a/b\\c.indd"); }
    void GetUniqueID(GString& out) override { out = GString("%"); }
    bool GetCustomVariable(const GString& token, GString& value) override
    {
        if (token == GString("%Own%")) {
            value = GString("own%value");
            return true;
        }
        return GVariableMgr::GetCustomVariable(token, value);
    }

private:
    GDateTime mNow;
};

GString Doubled(const GString& text)
{
    GString out;
    for (int32_t i = 0; i < text.GetLength(); ++i) {
        out += text[i];
        if (text[i] == u'%')
            out += u'%';
    }
    return out;
}

// Whether every '%' closes and every token has a value.
bool Expandable(GVariableMgr& manager, const GString& text)
{
    int32_t percents = 0;
    for (int32_t i = 0; i < text.GetLength(); ++i)
        percents += text[i] == u'%';
    if (percents % 2 != 0)
        return false;
    GTable<GString> tokens;
    manager.ExtractVars(text, tokens);
    for (int32_t i = 0; i < tokens.GetCount(); ++i) {
        GString value;
        if (!manager.GetVar(tokens[i], value))
            return false;
    }
    return true;
}

void CheckFriendlyValues(FuzzVariables& manager)
{
    GDict<GString, GString> values;
    manager.GetVars(values);
    GDictIterator<GString, GString> it(values);
    GString token, value;
    while (it.GetNext(token, value)) {
        if (manager.IsPathVar(token))
            continue;
        for (int32_t i = 0; i < value.GetLength(); ++i)
            for (char16_t refused : u":/\\*?\"<>|")
                if (refused != 0 && value[i] == refused)
                    std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStartFramework();
    FuzzInput input(data, size);
    const uint8_t steer = input.TakeByte();
    const bool friendly = steer & 2;
    const auto category = GVariableMgr::VariableCategories((steer >> 2) % 5);
    const int32_t day = input.TakeInRange(-2, 40), month = input.TakeInRange(-2, 14);
    const int32_t year = input.TakeInRange(0, 10000);
    const int32_t minutes = input.TakeInRange(-100, 1600);
    const GDateTime now(day, month, year, minutes / 60, minutes % 60, 0, true);
    const GString text(input.Rest(), int32_t(input.RestSize()), FuzzTextEncoding(steer & 1 ? 2 : 1), false);

    FuzzVariables manager(friendly, category, now);
    GString out("left over");
    const bool expanded = manager.ExpandVars(text, out);
    if (expanded != Expandable(manager, text) || (!expanded && !out.IsEmpty()))
        std::abort();
    // Expanding works on the text's characters: its composed UTF-16 form.
    GString composed(text);
    composed.EnsureUnicode();
    composed.Normalize(true);
    GString same;
    if (!manager.ExpandVars(Doubled(text), same) || FuzzUnits(same) != FuzzUnits(composed))
        std::abort();
    if (friendly)
        CheckFriendlyValues(manager);
    return 0;
}
