// The module table of the preference store: order, ownership, operations over
// every module, and the flush at shut-down.
#include "PreferencesTestSupport.h"

#include "GPair.h"
#include "GVariableSubstitution.h"
#include "GWinAnsiEncoding.h"

namespace {

using Log = std::vector<std::string>;

// Records its destruction, so that tests see when the store deletes it.
class LoggedSubstitution : public GVariableSubstitution {
public:
    // Keeps a reference to the test's log, so the log must outlive this object; once added, the
    // store deletes it.
    LoggedSubstitution(std::string name, Log& log) : mName(std::move(name)), mLog(log) {}
    // The destructor entry makes the order in which the store deletes substitutors visible.
    ~LoggedSubstitution() override { mLog.push_back("delete " + mName); }
    void ToVariables(GString&) override {}
    void FromVariables(GString&) override {}
    // Refusing every string type keeps this object out of the value path, so only its lifetime is
    // under test.
    bool WillProcessStringTypes(StringType) override { return false; }

private:
    std::string mName;
    Log& mLog;
};

// Installs in scrambled order. FlushPrefs walks the table in order, so the flush log shows the ids
// sorted highest first.
TEST_F(PreferencesTest, ModulesAreKeptInDescendingOrderOfId)
{
    for (int32_t id : {-4, -2, -5, -3})
        Install(id);
    GPreferences::FlushPrefs();
    EXPECT_EQ(Logged("flush "), (Log{"-2", "-3", "-4", "-5"}));

    // New ids at both ends and in between.
    for (int32_t id : {7, -100, -1})
        Install(id);
    mLog.clear();
    GPreferences::FlushPrefs();
    EXPECT_EQ(Logged("flush "), (Log{"7", "-1", "-2", "-3", "-4", "-5", "-100"}));
}

// Lookup returns the installed pointer itself. An id without a module yields nullptr here, whereas
// Get with that id throws.
TEST_F(PreferencesTest, GetPrefModuleFindsTheModuleOfAnId)
{
    RecordingModule* user = Install(-3);
    RecordingModule* shared = Install(-2);
    EXPECT_EQ(GPreferences::GetPrefModule(-3), user);
    EXPECT_EQ(GPreferences::GetPrefModule(-2), shared);
    EXPECT_EQ(GPreferences::GetPrefModule(-4), nullptr);
}

TEST_F(PreferencesTest, ASecondModuleUnderAnIdReplacesTheFirstInPlace)
{
    Install(-2);
    RecordingModule* first = Install(-3, true);
    Install(-4);
    EXPECT_EQ(GPreferences::GetPrefModule(-3), first);

    // An owned module is deleted when replaced.
    RecordingModule* second = new RecordingModule("second", mLog);
    // The last argument is whether the store owns the new module. The module it replaces under -3
    // was owned, so it is deleted and the log gets "delete -3".
    GPreferences::SetPrefModule(-3, second, false);
    EXPECT_EQ(Logged("delete "), (Log{"-3"}));
    EXPECT_EQ(GPreferences::GetPrefModule(-3), second);

    // One that is not owned survives its replacement.
    RecordingModule* third = new RecordingModule("third", mLog);
    // second was installed unowned, so replacing it deletes nothing and the log still holds only
    // "-3".
    GPreferences::SetPrefModule(-3, third, true);
    EXPECT_EQ(Logged("delete "), (Log{"-3"}));
    // The store neither holds nor owns second any more, so the test frees it.
    delete second;

    // The replacement keeps the table's order.
    mLog.clear();
    GPreferences::FlushPrefs();
    // third took over -3's slot between -2 and -4.
    EXPECT_EQ(Logged("flush "), (Log{"-2", "third", "-4"}));
}

TEST_F(PreferencesTest, InstallingTheSameOwnedModuleAgainKeepsIt)
{
    RecordingModule* module = Install(-3, true);
    // Replacing an owned module with itself must not delete it, or the table would keep a freed
    // pointer. The Set and Get that follow show the module is still live.
    GPreferences::SetPrefModule(-3, module, true);
    EXPECT_TRUE(Logged("delete ").empty());
    module->Set("g", "k", GString("v"));
    EXPECT_EQ(Text(GPreferences::Get(-3, "g", "k")), "v");
}

TEST_F(PreferencesTest, RemovePrefModuleDeletesOnlyOwnedModules)
{
    Install(-3, true);
    RecordingModule* kept = Install(-4, false);
    // Removal drops the entry for both modules but deletes only the owned one. An id with no
    // entry, such as -9, changes nothing.
    GPreferences::RemovePrefModule(-3);
    GPreferences::RemovePrefModule(-4);
    GPreferences::RemovePrefModule(-9);  // none: nothing happens
    EXPECT_EQ(Logged("delete "), (Log{"-3"}));
    EXPECT_EQ(GPreferences::GetPrefModule(-3), nullptr);
    EXPECT_EQ(GPreferences::GetPrefModule(-4), nullptr);
    // The removed unowned module stays usable because the caller still owns it.
    kept->Set("g", "k", GString("still usable"));
    EXPECT_TRUE(kept->IsDirty());
}

TEST_F(PreferencesTest, SetEncodingReachesEveryModuleFromTheLast)
{
    RecordingModule* a = Install(-2);
    RecordingModule* b = Install(-3);
    // SetEncoding walks from the end of the table, so -3 comes before -2, the reverse of the flush
    // order.
    GPreferences::SetEncoding(GWinAnsiEncoding::GetInstance());
    EXPECT_EQ(Logged("encoding "), (Log{"-3", "-2"}));
    EXPECT_EQ(a->GetEncoding(), GWinAnsiEncoding::GetInstance());
    EXPECT_EQ(b->GetEncoding(), GWinAnsiEncoding::GetInstance());
}

TEST_F(PreferencesTest, IsDirtyWhenAnyModuleIs)
{
    Install(-2);
    RecordingModule* user = Install(-3);
    Install(-5);
    EXPECT_FALSE(GPreferences::IsDirty());
    user->Set("g", "k", GString("v"));
    EXPECT_TRUE(GPreferences::IsDirty());
    // The flush writes the dirty module exactly once and leaves every module clean.
    GPreferences::FlushPrefs();
    EXPECT_FALSE(GPreferences::IsDirty());
    EXPECT_EQ(user->mWrites, 1);
}

TEST_F(PreferencesTest, RefreshReadsEveryModuleInTableOrder)
{
    RecordingModule* user = Install(-3);
    Install(-2);
    user->Set("g", "k", GString("unflushed"));
    // Refresh reads -2 then -3. Reading replaces in-memory state, so the unflushed value set in -3
    // is gone.
    GPreferences::Refresh();
    EXPECT_EQ(Logged("read "), (Log{"-2", "-3"}));
    EXPECT_FALSE(user->Has("g", "k")) << "unflushed changes give way to the stored state";
}

TEST_F(PreferencesTest, ByIdOperationsUseThatModuleOnly)
{
    RecordingModule* shared = Install(-2);
    RecordingModule* user = Install(-3);
    // The flag makes g a shared group, yet the by-id calls below still act on -3 alone.
    user->Set("PrefSharing", "g", GString("true"));
    shared->Set("g", "k", GString("shared"));
    user->Set("g", "k", GString("user"));
    user->Set("h", "k", GString("1"));
    user->Set("h", "j", GString("2"));

    // No routing, although g is shared.
    EXPECT_EQ(Text(GPreferences::Get(-3, "g", "k")), "user");
    EXPECT_TRUE(GPreferences::Has(-3, "h", "j"));
    EXPECT_FALSE(GPreferences::Has(-2, "h", "j"));

    GTable<GBuffer> names;
    names.Append(GBuffer("kept"));
    // Names are appended, not replacing the table: with "kept" already there, -3's three groups
    // make four. Find >= 1 only checks that each name comes after the old entry, in any order.
    GPreferences::GetGroupNames(-3, names);
    ASSERT_EQ(names.GetCount(), 4) << "names are appended";
    EXPECT_TRUE(names[0] == GBuffer("kept"));
    EXPECT_GE(names.Find(GBuffer("PrefSharing")), 1);
    EXPECT_GE(names.Find(GBuffer("g")), 1);
    EXPECT_GE(names.Find(GBuffer("h")), 1);

    GPreferences::Remove(-3, "h", "k");
    EXPECT_FALSE(user->Has("h", "k"));
    EXPECT_TRUE(user->Has("h", "j"));
    // Removing the group from -3 leaves the copy in -2, although the group is shared.
    GPreferences::Remove(-3, "g");
    EXPECT_FALSE(user->Has("g", "k"));
    EXPECT_TRUE(shared->Has("g", "k")) << "a shared group is removed only where asked";
}

TEST_F(PreferencesTest, AnIdWithoutAModuleIsRefused)
{
    Install(-3);
    // Each by-id call with an id that has no module throws the same id, 40017, rather than falling
    // back to another module.
    EXPECT_EQ(ThrownId([] { GPreferences::Get(-4, "g", "k"); }), 40017);
    EXPECT_EQ(ThrownId([] { GPreferences::Set(-4, "g", "k", GString("v")); }), 40017);
    EXPECT_EQ(ThrownId([] { GPreferences::Remove(-4, "g"); }), 40017);
    EXPECT_EQ(ThrownId([] { GPreferences::SetDefault(-4, "g", "k", GString("v")); }), 40017);
}

TEST_F(PreferencesTest, UpdatePreferencesWithMergesIntoInstalledModules)
{
    RecordingModule* user = Install(-3);
    user->Set("g", "a", GString("old a"));
    user->Set("g", "b", GString("old b"));

    RecordingModule update("update", mLog);
    update.Set("g", "b", GString("new b"));
    update.Set("g", "c", GString("new c"));
    RecordingModule orphan("orphan", mLog);
    orphan.Set("g", "a", GString("not installed"));

    // Each pair names a target id and a source module. The -4 pair has no installed target and is
    // skipped. The -3 pair merges key by key, so b is overwritten, c is added and a stays.
    GTable<GPair<int32_t, GPrefModule*>> updates;
    updates.Append(GPair<int32_t, GPrefModule*>(-4, &orphan));  // no module -4: skipped
    updates.Append(GPair<int32_t, GPrefModule*>(-3, &update));
    GPreferences::UpdatePreferencesWith(updates);

    EXPECT_EQ(Text(user->Get("g", "a")), "old a") << "groups are merged, not replaced";
    EXPECT_EQ(Text(user->Get("g", "b")), "new b");
    EXPECT_EQ(Text(user->Get("g", "c")), "new c");
}

TEST_F(PreferencesTest, TemporaryUseOfEveryModule)
{
    RecordingModule* user = Install(-3);
    RecordingModule* memory = Install(-5);
    user->Set("g", "k", GString("before"));
    GPreferences::FlushPrefs();

    // Thrown away: old values and the old (clean) dirty flag come back, but a
    // value set past the temporary use survives and keeps the module dirty.
    GPreferences::StartUsingTempModules();
    GPreferences::Set(-3, "g", "k", GString("during"));
    GPreferences::Set(-5, "g", "m", GString("during"));
    // SetIgnoreTemp writes past the temporary use, so its value and the dirty flag it causes
    // outlast a discarding end.
    GPreferences::SetIgnoreTemp(-5, "g", "kept", GString("ignoring"));
    EXPECT_EQ(Text(GPreferences::Get("g", "k")), "during");
    GPreferences::EndUsingTempModules(false);
    EXPECT_EQ(Text(GPreferences::Get("g", "k")), "before");
    EXPECT_FALSE(user->IsDirty());
    EXPECT_FALSE(memory->Has("g", "m"));
    EXPECT_EQ(Text(memory->Get("g", "kept")), "ignoring");
    EXPECT_TRUE(memory->IsDirty());

    // Nested: kept when any end asks to keep.
    GPreferences::StartUsingTempModules();
    // Nested use: the inner end asks to keep, so "nested" survives even though the outer end
    // passes false.
    GPreferences::StartUsingTempModules();
    GPreferences::Set(-3, "g", "k", GString("nested"));
    GPreferences::EndUsingTempModules(true);
    GPreferences::EndUsingTempModules(false);
    EXPECT_EQ(Text(GPreferences::Get("g", "k")), "nested");
    EXPECT_TRUE(user->IsDirty());
}

TEST_F(PreferencesTest, FinalizeFlushesAndDeletesOwnedModules)
{
    RecordingModule* owned = Install(-3, true);
    RecordingModule* kept = Install(-4, false);
    owned->Set("g", "k", GString("v"));
    kept->Set("g", "k", GString("v"));
    GPreferences::AddVariableSubstitution(
        GAutoPtr<GVariableSubstitution, GDeletePtr>(new LoggedSubstitution("first", mLog)));
    GPreferences::AddVariableSubstitution(
        GAutoPtr<GVariableSubstitution, GDeletePtr>(new LoggedSubstitution("second", mLog)));

    // Finalize flushes every module in table order, -3 then -4, whether owned or not. It then
    // deletes only the owned module, and deletes the substitutors in reverse order of adding.
    GPreferences::Finalize();
    EXPECT_EQ(Logged("flush "), (Log{"-3", "-4"}));
    EXPECT_EQ(kept->mWrites, 1);
    EXPECT_FALSE(kept->IsDirty());
    EXPECT_EQ(Logged("delete "), (Log{"-3", "second", "first"})) << "substitutors last first";
    EXPECT_EQ(GPreferences::GetPrefModule(-3), nullptr);
    EXPECT_EQ(GPreferences::GetPrefModule(-4), nullptr);

    // The store can start again.
    GPreferences::Initialize();
    Install(-3);
    GPreferences::Set(-3, "g", "k", GString("again"));
    EXPECT_EQ(Text(GPreferences::Get("g", "k")), "again");
}

TEST_F(PreferencesTest, FinalizeWhoseFlushFailsStillDropsTheModules)
{
    Install(-2, true);
    RecordingModule* failing = Install(-3, true);
    Install(-4, false);
    failing->mFailFlush = true;
    GPreferences::AddVariableSubstitution(
        GAutoPtr<GVariableSubstitution, GDeletePtr>(new LoggedSubstitution("tokens", mLog)));

    // The flush stops at -3 and throws 2464 out of Finalize. The owned modules -2 and -3 are still
    // deleted and the table is emptied, but the substitutor survives.
    EXPECT_EQ(ThrownId([] { GPreferences::Finalize(); }), 2464);
    EXPECT_EQ(Logged("flush "), (Log{"-2", "-3"})) << "the flush stops at the failure";
    EXPECT_EQ(Logged("delete "), (Log{"-2", "-3"})) << "owned modules go, the substitutors stay";
    EXPECT_EQ(GPreferences::GetPrefModule(-2), nullptr);
    EXPECT_EQ(GPreferences::GetPrefModule(-4), nullptr);

    // The substitutors go with the next clean shut-down.
    GPreferences::Initialize();
    // With no modules left to flush, this Finalize gets through to deleting the substitutor.
    GPreferences::Finalize();
    EXPECT_EQ(Logged("delete "), (Log{"-2", "-3", "tokens"}));
}

TEST_F(PreferencesTest, ANullSubstitutorIsIgnored)
{
    // An empty pointer added as a substitutor is skipped when a path value is written, so the path
    // is stored as given.
    GPreferences::AddVariableSubstitution(GAutoPtr<GVariableSubstitution, GDeletePtr>());
    Install(-3);
    GPreferences::Set(-3, "g", "p", GPathName("C:/a/b"));
    EXPECT_EQ(Text(GPreferences::Get("g", "p")), "C:/a/b");
}

}  // namespace
