// The shared preference file of arbitrary bytes, read and written by two
// modules as two processes would. Reading gives what the file module reads
// from the same bytes; each module's write keeps what the other stored
// meanwhile and applies only its own changes (a removed group, set and
// removed keys); the file then reads as the first reading with both modules'
// changes applied in the order they wrote.
#include <cstdlib>
#include <map>
#include <string>

#include "FuzzFramework.h"
#include "FuzzSupport.h"
#include "FuzzText.h"
#include "GException.h"
#include "GPrefFileModule.h"
#include "GPrefSharedFileModule.h"
#include "GUnicodeEncoding.h"

namespace {


GBuffer Bytes(const std::string& name)
{
    return GBuffer(reinterpret_cast<const uint8_t*>(name.data()), int32_t(name.size()));
}

// The n-th group of the contents (modulo their count), or a new name.
std::string PickGroup(const FuzzPrefContents& contents, uint8_t n)
{
    if (contents.empty() || n >= 200)
        return "new group " + std::to_string(n % 3);
    auto it = contents.begin();
    std::advance(it, n % contents.size());
    return it->first;
}

// The n-th key of the group, or a new one when the group has none.
std::string PickKey(const FuzzPrefContents& contents, const std::string& group, uint8_t n)
{
    const auto found = contents.find(group);
    if (found == contents.end() || found->second.empty() || n >= 200)
        return "new key " + std::to_string(n % 3);
    auto it = found->second.begin();
    std::advance(it, n % found->second.size());
    return it->first;
}

GString Value(const std::u16string& units)
{
    return GString(reinterpret_cast<const uint8_t*>(units.data()), int32_t(2 * units.size()),
                   GUnicodeEncoding::GetInstance(), true);
}

// Changes of one module, applied to it and to the model: a new value for a
// key (the old one with a mark added, so that it is a change), the removal
// of a key that was there, and (first module only) the removal of a group.
void Change(GPrefModule& module, FuzzPrefContents& model, const FuzzPrefContents& base, FuzzInput& input, const char16_t* mark,
            bool removeGroup)
{
    const std::string removed = removeGroup && !base.empty() ? PickGroup(base, input.TakeByte() % 200) : "";
    if (!removed.empty()) {
        module.RemoveGroup(Bytes(removed));
        model.erase(removed);
    }
    std::string group = PickGroup(base, input.TakeByte());
    if (group == removed)
        group = "kept apart";
    const std::string key = PickKey(base, group, input.TakeByte());
    const auto old = base.count(group) && base.at(group).count(key) ? base.at(group).at(key) : std::u16string();
    module.Set(Bytes(group), Bytes(key), Value(old + mark));
    model[group][key] = FuzzUnits(Value(old + mark));
    const std::string from = PickGroup(base, input.TakeByte() % 200);
    const std::string gone = PickKey(base, from, input.TakeByte() % 200);
    if (from != removed && from != group && base.count(from) && base.at(from).count(gone)) {
        module.Remove(Bytes(from), Bytes(gone));
        model[from].erase(gone);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStartFramework();
    FuzzInput input(data, size);
    uint8_t steering[10];
    for (uint8_t& b : steering)
        b = input.TakeByte();
    const GPathName file = FuzzInputFile("shared.prefs", input.Rest(), input.RestSize());
    try {
        GPrefSharedFileModule first(file, GUnicodeEncoding::GetInstance());
        GPrefSharedFileModule second(file, GUnicodeEncoding::GetInstance());
        const FuzzPrefContents base = FuzzContentsOf(first);
        if (FuzzContentsOf(GPrefFileModule(file, nullptr)) != base || FuzzContentsOf(second) != base)
            std::abort();
        FuzzPrefContents model = base;
        FuzzInput changes(steering, sizeof steering);
        Change(first, model, base, changes, u"+1", true);
        first.FlushPrefs();
        Change(second, model, base, changes, u"+2", false);
        second.FlushPrefs();
        // Empty groups are not written.
        for (auto it = model.begin(); it != model.end();)
            it = it->second.empty() ? model.erase(it) : std::next(it);
        GPrefSharedFileModule last(file, GUnicodeEncoding::GetInstance());
        if (FuzzContentsOf(last) != model || FuzzContentsOf(second) != model)
            std::abort();
    } catch (const GException&) {
        std::abort();  // the sandbox's files can always be written and read
    }
    return 0;
}
