/*
 * Checks how Ostrane packages, ZIP archives normally encrypted with the password kept in the
 * preferences, are unpacked: job options come from entries under PrinterFiles and settings from
 * Project/Project.prefs. UnpackPackage fills a job options path and a preference module,
 * ExtractJobOptions gives only the path, and the For variants and GVPTSaveAsProperties find the
 * package by Ostrane name in the registry. In these tests each call makes a five-digit folder of
 * its own in the temporary folder, even when it then fails, and writes nothing outside it. Later
 * tests cover output PDF paths, their clashes, and that the password reaches no file written
 * during a run.
 */
#include "GVPTSaveAsSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "GBuffer.h"
#include "GTrace.h"
#include "ILogInterface.h"
#include "GPrefMemoryModule.h"
#include "GPreferences.h"
#include "GUniqueID.h"
#include "GVPTSaveAsProperties.h"
#include "GZUSPDFSettings.h"
#include "PSystem.h"
#include "PackageTestSupport.h"

using namespace ExportTests;

namespace {

// The content written as the job options of most packages here, so an unpacked file can be
// compared with it byte for byte.
const std::string cJobOptions = "%PDF job options\n";

class Package : public ExportTest {
protected:
    // The job options' content, by the path an unpacking gave.
    static std::string JobOptionsAt(const GPathName& path) { return ReadWholeFile(PosixOf(path)); }
    static std::string LeafOf(const GPathName& path) { return Utf8Of(path.GetLeaf()); }
};

}  // namespace

TEST_F(Package, TheJobOptionsAndSettingsOfAPackageAreUnpacked)
{
    const std::string package = MakePackage("plain", {{"PrinterFiles/Press.joboptions", cJobOptions},
                                                      {"Project/Project.prefs", ProjectPrefs("true", "x")}},
                                            Password());
    // Listing the temporary folder before and after gives exactly the entries the unpacking added.
    const std::set<std::string> before = Listing(TempFolder());
    GPathName jobOptions;
    GPrefMemoryModule settings;
    ASSERT_TRUE(GVPTSaveAsSupport::UnpackPackage(PathOf(package), jobOptions, &settings));
    EXPECT_EQ(JobOptionsAt(jobOptions), cJobOptions);
    EXPECT_EQ(LeafOf(jobOptions), "Press.joboptions");
    // <temporary folder>/<five digits>/PrinterFiles/Press.joboptions, nothing else.
    const std::set<std::string> added = Added(before, Listing(TempFolder()));
    // Folder entries end in a slash, so the three are the unique folder, its PrinterFiles folder
    // and the file; the unique folder sorts first because it is a prefix of the other two.
    ASSERT_EQ(added.size(), 3u);
    const std::string unique = *added.begin();
    EXPECT_TRUE(IsFiveDigitFolder(unique)) << unique;
    EXPECT_EQ(added, (std::set<std::string>{unique, unique + "PrinterFiles/", unique + "PrinterFiles/Press.joboptions"}));
    EXPECT_EQ(PosixOf(jobOptions), TempFolder() + "/" + unique + "PrinterFiles/Press.joboptions");

    // The prefs text gives user settings on, mark weight 2 and a value in an unrelated Other
    // group, so groups besides the plugin's are loaded too.
    const GZUSPDFSettings accessor(&settings);
    EXPECT_TRUE(accessor.GetUserSettings());
    EXPECT_EQ(accessor.GetMarkWeight(), 2);
    EXPECT_EQ(Utf8Of(settings.Get(GBuffer("Other"), GBuffer("Key"))), "Value");

    GPathName extracted;
    // Extracting only the job options from the same package yields the same content.
    ASSERT_TRUE(GVPTSaveAsSupport::ExtractJobOptions(PathOf(package), extracted));
    EXPECT_EQ(JobOptionsAt(extracted), cJobOptions);
    EXPECT_NE(extracted.GetBranch(), jobOptions.GetBranch()) << "every extraction has a folder of its own";
}

TEST_F(Package, TheProjectSettingsAreReadInAnyEncodingTheyCameIn)
{
    const std::string utf8 = ProjectPrefs("true", "caf\xC3\xA9 \xE2\x82\xAC");
    // Unmarked 8-bit text is guessed among the framework's encodings, which
    // take WinAnsi before any other that holds the bytes: unmarked UTF-8
    // reads right where it is ASCII, as the settings' values are.
    const struct {
        const char* name;
        std::string bytes;
        const char* note;
    } cases[] = {
        {"utf16", Utf16WithMark(utf8), "caf\xC3\xA9 \xE2\x82\xAC"},
        {"utf8 with its mark", "\xEF\xBB\xBF" + utf8, "caf\xC3\xA9 \xE2\x82\xAC"},
        {"utf8", ProjectPrefs("true", "plain"), "plain"},
        {"winansi", ProjectPrefs("true", "caf\xE9 \x80"), "caf\xC3\xA9 \xE2\x82\xAC"},
    };
    // Only the bytes of Project.prefs differ between variants: marked UTF-16, marked UTF-8, plain
    // ASCII and WinAnsi with one byte per character must each yield the expected UTF-8 note, and
    // user settings must be read every time.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string package = MakePackage(
            c.name, {{"PrinterFiles/a.joboptions", cJobOptions}, {"Project/Project.prefs", c.bytes}}, Password());
        GPathName jobOptions;
        GPrefMemoryModule settings;
        ASSERT_TRUE(GVPTSaveAsSupport::UnpackPackage(PathOf(package), jobOptions, &settings));
        EXPECT_EQ(Utf8Of(settings.Get(GBuffer("PluginSettings"), GBuffer("Note"))), c.note);
        EXPECT_TRUE(GZUSPDFSettings(&settings).GetUserSettings());
    }
}

TEST_F(Package, WhichOfTwoJobOptionsFilesIsTakenDependsOnTheSettingsPlace)
{
    // The same entries in three orders show that UnpackPackage's choice depends on where the
    // settings sit: with both job options before the settings the later one is kept, otherwise the
    // first; ExtractJobOptions always keeps the first.
    const std::string prefs = ProjectPrefs("true", "n");
    const struct {
        const char* name;
        Entries entries;
        const char* unpacked;
    } cases[] = {
        {"before", {{"Project/Project.prefs", prefs}, {"PrinterFiles/first", "1"}, {"PrinterFiles/second", "2"}},
         "1"},
        {"between", {{"PrinterFiles/first", "1"}, {"Project/Project.prefs", prefs}, {"PrinterFiles/second", "2"}},
         "1"},
        {"after", {{"PrinterFiles/first", "1"}, {"PrinterFiles/second", "2"}, {"Project/Project.prefs", prefs}},
         "2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string package = MakePackage(c.name, c.entries, Password());
        GPathName jobOptions;
        GPrefMemoryModule settings;
        ASSERT_TRUE(GVPTSaveAsSupport::UnpackPackage(PathOf(package), jobOptions, &settings));
        EXPECT_EQ(JobOptionsAt(jobOptions), c.unpacked);
        GPathName extracted;
        ASSERT_TRUE(GVPTSaveAsSupport::ExtractJobOptions(PathOf(package), extracted));
        EXPECT_EQ(JobOptionsAt(extracted), "1") << "the first that extracts";
    }
}

TEST_F(Package, TheFirstJobOptionsEntryThatExtractsIsKept)
{
    // The first entry's name leads out of the folder and is refused.
    const std::string package = MakePackage(
        "refused", {{"PrinterFiles/aa/bb/x", "outside"}, {"PrinterFiles/good", "inside"}}, Password(),
        {{"PrinterFiles/aa/bb/x", "PrinterFiles/../../x"}});
    // The fourth MakePackage argument renames an entry inside the archive so that it climbs two
    // levels up; extraction must skip it and keep the next entry rather than fail.
    GPathName extracted;
    ASSERT_TRUE(GVPTSaveAsSupport::ExtractJobOptions(PathOf(package), extracted));
    EXPECT_EQ(JobOptionsAt(extracted), "inside");
}

TEST_F(Package, AnEntryLeadingOutOfTheFolderWritesNothingOutside)
{
    const std::string package =
        MakePackage("traversal", {{"PrinterFiles/aa/bb/x", "outside"}, {"Project/Project.prefs", ProjectPrefs("true", "n")}},
                    Password(), {{"PrinterFiles/aa/bb/x", "PrinterFiles/../../x"}});
    // The whole sandbox is listed, not just the temporary folder, so anything written above the
    // unique folder would show up.
    const std::set<std::string> before = Listing(TestSandboxRoot());
    GPathName jobOptions;
    GPrefMemoryModule settings;
    EXPECT_FALSE(GVPTSaveAsSupport::UnpackPackage(PathOf(package), jobOptions, &settings));
    EXPECT_TRUE(jobOptions.IsEmpty());
    GPathName extracted;
    EXPECT_FALSE(GVPTSaveAsSupport::ExtractJobOptions(PathOf(package), extracted));
    EXPECT_TRUE(extracted.IsEmpty());
    // Two empty unique folders and nothing else anywhere in the sandbox.
    const std::set<std::string> added = Added(before, Listing(TestSandboxRoot()));
    // The temporary folder relative to the sandbox, with a trailing slash, so each added entry can
    // be checked to start with it; one empty unique folder comes from each of the two calls.
    const std::string temp = std::filesystem::relative(TempFolder(), TestSandboxRoot()).string() + "/";
    ASSERT_EQ(added.size(), 2u);
    for (const std::string& name : added) {
        ASSERT_EQ(name.compare(0, temp.size(), temp), 0) << name;
        EXPECT_TRUE(IsFiveDigitFolder(name.substr(temp.size()))) << name;
    }
}

TEST_F(Package, AWrongPasswordOrAMissingPackageWritesOnlyTheEmptyUniqueFolder)
{
    // A fresh unique ID in hex serves as a password other than the one Password() returns.
    GUniqueID id;
    GBuffer other;
    id.GetHex(other);
    const Entries entries = {{"PrinterFiles/a", cJobOptions}, {"Project/Project.prefs", ProjectPrefs("true", "n")}};
    const struct {
        const char* name;
        std::string package;
    } cases[] = {
        {"another password", MakePackage("other", entries, std::string(other))},
        {"no password", MakePackage("none", entries, "")},
        {"missing", TestSandboxRoot() + "/packages/missing.zip"},
        {"not an archive", [] {
             WriteWholeFile(TestSandboxRoot() + "/packages/text.zip", "just text");
             return TestSandboxRoot() + "/packages/text.zip";
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case runs ExtractJobOptions first and UnpackPackage second, with a fresh listing
        // before each, so every call is checked on its own.
        for (int unpack = 0; unpack < 2; ++unpack) {
            const std::set<std::string> before = Listing(TestSandboxRoot());
            GPathName jobOptions;
            GPrefMemoryModule settings;
            const bool done = unpack ? GVPTSaveAsSupport::UnpackPackage(PathOf(c.package), jobOptions, &settings)
                                     : GVPTSaveAsSupport::ExtractJobOptions(PathOf(c.package), jobOptions);
            if (std::string(c.name) == "no password") {
                // Entries without the cipher need no password.
                EXPECT_TRUE(done);
                continue;
            }
            EXPECT_FALSE(done);
            EXPECT_TRUE(jobOptions.IsEmpty());
            // On failure the settings keep their defaults, in which user settings are off.
            EXPECT_FALSE(GZUSPDFSettings(&settings).GetUserSettings());
            const std::set<std::string> added = Added(before, Listing(TestSandboxRoot()));
            std::string names;
            for (const std::string& name : added)
                names += name + " ";
            ASSERT_EQ(added.size(), 1u) << names;
            const std::string made = *added.begin();
            // Searching for the slash from two before the end skips the entry's own trailing
            // slash, leaving its last folder name to check as five digits.
            EXPECT_TRUE(IsFiveDigitFolder(made.substr(made.rfind('/', made.size() - 2) + 1))) << made;
        }
    }
}

TEST_F(Package, APackageWithoutJobOptionsGivesAnEmptyPath)
{
    // The readme lies outside PrinterFiles, so the package has no job options at all.
    const std::string package =
        MakePackage("nojob", {{"Other/readme.txt", "x"}, {"Project/Project.prefs", ProjectPrefs("true", "n")}},
                    Password());
    GPathName jobOptions;
    GPrefMemoryModule settings;
    // The false result comes from the missing job options alone.
    EXPECT_FALSE(GVPTSaveAsSupport::UnpackPackage(PathOf(package), jobOptions, &settings));
    EXPECT_TRUE(jobOptions.IsEmpty());
    // The settings were read all the same.
    EXPECT_TRUE(GZUSPDFSettings(&settings).GetUserSettings());
    EXPECT_FALSE(GVPTSaveAsSupport::ExtractJobOptions(PathOf(package), jobOptions));
    EXPECT_TRUE(jobOptions.IsEmpty());
}

TEST_F(Package, AFolderEntryBeforeTheFileBecomesTheJobOptionsPath)
{
    // An explicit PrinterFiles folder entry precedes the file and is taken: the path returned is
    // the unpacked folder itself, and the call still reports success.
    const std::string package =
        MakePackage("folder", {{"PrinterFiles/", ""}, {"PrinterFiles/a.joboptions", cJobOptions}}, Password());
    GPathName jobOptions;
    ASSERT_TRUE(GVPTSaveAsSupport::ExtractJobOptions(PathOf(package), jobOptions));
    EXPECT_EQ(LeafOf(jobOptions), "PrinterFiles");
    EXPECT_TRUE(std::filesystem::is_directory(PosixOf(jobOptions)));
}

TEST_F(Package, AnEmptyProjectPrefsCountsAsNotRead)
{
    const std::string package =
        MakePackage("emptyprefs", {{"PrinterFiles/a", cJobOptions}, {"Project/Project.prefs", ""}}, Password());
    GPathName jobOptions;
    GPrefMemoryModule settings;
    // The job options are unpacked, yet the call returns false because an empty prefs file counts
    // as unread, and the module holds no groups.
    EXPECT_FALSE(GVPTSaveAsSupport::UnpackPackage(PathOf(package), jobOptions, &settings));
    EXPECT_EQ(JobOptionsAt(jobOptions), cJobOptions);
    GTable<GBuffer> groups;
    settings.GetGroupNames(groups);
    EXPECT_EQ(groups.GetCount(), 0);
}

TEST_F(Package, ThePasswordIsTheSettingStoredInThePreferences)
{
    GUniqueID id;
    GBuffer chosen;
    id.GetHex(chosen);
    const std::string password(chosen);
    // A memory preference module installed for the test holds the chosen password scrambled under
    // CSPluginUI and PackageKey, and Password() reads it back in plain form.
    GPreferences::SetPrefModule(GPreferences::cMemoryModuleID, new GPrefMemoryModule, true);
    GPreferences::Set(GPreferences::cMemoryModuleID, GBuffer("CSPluginUI"), GBuffer("PackageKey"),
                      GStringSupport::Scramble(Utf8(password)));
    EXPECT_EQ(Password(), password);
    const std::string package = MakePackage("chosen", {{"PrinterFiles/a", cJobOptions}}, password);
    GPathName jobOptions;
    EXPECT_TRUE(GVPTSaveAsSupport::ExtractJobOptions(PathOf(package), jobOptions));
    // With the module removed Password() gives something else, and the package made with the
    // chosen password no longer extracts.
    GPreferences::RemovePrefModule(GPreferences::cMemoryModuleID);
    EXPECT_NE(Password(), password);
    EXPECT_FALSE(GVPTSaveAsSupport::ExtractJobOptions(PathOf(package), jobOptions));
}

TEST_F(Package, ThePackagesOfRegisteredOstranesAreFoundByName)
{
    const std::string package = MakePackage(
        "registered", {{"PrinterFiles/a", cJobOptions}, {"Project/Project.prefs", ProjectPrefs("true", "n")}},
        Password());
    // Only the Proof actor has a ContextFilePath pointing at the package; the NoPackage actor has
    // none.
    WriteRegistry(R"([["k1", {"ActorName": "Proof", "ContextFilePath": ")" +
                  Utf8Of(PathOf(package).GetCrossPlatformString()) + R"(", "IsPlugin": "true"}],
        ["k2", {"ActorName": "NoPackage", "IsPlugin": "true"}]])");
    GPathName jobOptions;
    GPrefMemoryModule settings;
    EXPECT_TRUE(GVPTSaveAsSupport::UnpackPackageFor(GString("Proof"), jobOptions, &settings));
    EXPECT_EQ(JobOptionsAt(jobOptions), cJobOptions);
    GPathName extracted;
    EXPECT_TRUE(GVPTSaveAsSupport::ExtractJobOptionsFor(GString("Proof"), extracted));
    // An actor without a package, an unregistered name and an empty name all fail and leave the
    // path empty.
    for (const char* name : {"NoPackage", "Nobody", ""}) {
        GPathName none;
        EXPECT_FALSE(GVPTSaveAsSupport::ExtractJobOptionsFor(GString(name), none)) << name;
        EXPECT_FALSE(GVPTSaveAsSupport::UnpackPackageFor(GString(name), none, &settings)) << name;
        EXPECT_TRUE(none.IsEmpty());
    }
}

TEST_F(Package, PropertiesUnpackAtOnceAndCopiesAreIndependent)
{
    const std::string package = MakePackage(
        "properties", {{"PrinterFiles/a", cJobOptions}, {"Project/Project.prefs", ProjectPrefs("true", "n")}},
        Password());
    WriteRegistry(R"([["k1", {"ActorName": "Proof", "ContextFilePath": ")" +
                  Utf8Of(PathOf(package).GetCrossPlatformString()) + R"(", "IsPlugin": "true"}]])");
    // Construction unpacks the Ostrane's package at once, filling the job options path and the
    // settings; no page range is set at first.
    GVPTSaveAsProperties properties(GString("Proof"));
    EXPECT_EQ(Utf8Of(properties.GetOstraneName()), "Proof");
    EXPECT_EQ(JobOptionsAt(properties.GetJobOptionsPath()), cJobOptions);
    EXPECT_TRUE(properties.GetSettings()->GetUserSettings());
    EXPECT_FALSE(properties.HasPageRange());
    EXPECT_TRUE(properties.GetPageRange().IsEmpty());

    properties.SetPageRange(GString("1-3,7"));
    // The copy shares the path and page range but holds its own settings: they compare equal, and
    // changing the copy's leaves the original's as they were.
    GVPTSaveAsProperties copy(properties);
    EXPECT_EQ(copy.GetJobOptionsPath(), properties.GetJobOptionsPath());
    EXPECT_TRUE(copy.HasPageRange());
    EXPECT_EQ(Utf8Of(copy.GetPageRange()), "1-3,7");
    EXPECT_TRUE(*copy.GetSettings() == *properties.GetSettings());
    copy.GetSettings()->SetUserSettings(false);
    EXPECT_TRUE(properties.GetSettings()->GetUserSettings());

    // An Ostrane that is not registered still gives properties, without job
    // options and with default settings.
    GVPTSaveAsProperties unknown(GString("Nobody"));
    // Here the default settings have user settings off and a mark weight of 1.
    EXPECT_TRUE(unknown.GetJobOptionsPath().IsEmpty());
    EXPECT_FALSE(unknown.GetSettings()->GetUserSettings());
    EXPECT_EQ(unknown.GetSettings()->GetMarkWeight(), 1);
}

TEST_F(Package, TheUsersTemporaryFolderIsNamedAfterTheLogon)
{
    GString logon;
    ASSERT_TRUE(PSystem::GetLogonName(logon));
    // The folder is the temporary folder joined with the logon name PSystem reports.
    EXPECT_EQ(PosixOf(GVPTSaveAsSupport::GetUserTempFolder()), TempFolder() + "/" + Utf8Of(logon));
}

TEST_F(Package, ASecondPDFOfOneNameGoesIntoANewUniqueSubfolder)
{
    // The nested folder checks that MakeOutputPath creates every missing level, as the directory
    // check after it shows.
    const GPathName folder = GVPTSaveAsSupport::GetUserTempFolder() / GPathName("Proof/deeper");
    GPathName first;
    GVPTSaveAsSupport::MakeOutputPath(folder, Utf8("Brochure \xC3\xA9t\xC3\xA9"), first);
    EXPECT_TRUE(std::filesystem::is_directory(PosixOf(folder)));
    // The path is the folder plus the name with ".pdf"; MakeOutputPath makes no file there, so the
    // test writes one.
    EXPECT_EQ(first, folder / Utf8("Brochure \xC3\xA9t\xC3\xA9.pdf"));
    WriteWholeFile(PosixOf(first), "first PDF");

    GPathName second;
    // With that file present, the same name goes into a new five-digit subfolder, which is created
    // while its PDF is not, and the first PDF is untouched.
    GVPTSaveAsSupport::MakeOutputPath(folder, Utf8("Brochure \xC3\xA9t\xC3\xA9"), second);
    EXPECT_NE(second, first);
    EXPECT_EQ(Utf8Of(second.GetLeaf()), "Brochure \xC3\xA9t\xC3\xA9.pdf");
    EXPECT_EQ(second.GetBranch().GetBranch(), folder);
    EXPECT_TRUE(IsFiveDigitFolder(Utf8Of(second.GetBranch().GetLeaf()) + "/"));
    EXPECT_TRUE(std::filesystem::is_directory(PosixOf(second.GetBranch())));
    EXPECT_FALSE(std::filesystem::exists(PosixOf(second)));
    EXPECT_EQ(ReadWholeFile(PosixOf(first)), "first PDF");
}

TEST_F(Package, ANameTakenAfterItWasChosenGivesANewUniqueSubfolderAndAFreeOneNothing)
{
    const GPathName folder = GVPTSaveAsSupport::GetUserTempFolder() / GPathName("Clash");
    GPathName chosen;
    GVPTSaveAsSupport::MakeOutputPath(folder, Utf8("Brochure"), chosen);
    ASSERT_EQ(chosen, folder / GPathName("Brochure.pdf"));

    // Still free: the host failed for another reason; nothing changes.
    GPathName output = chosen;
    // False here means no clash, and the empty listing shows that MakeOutputPath made the folder
    // but no file in it.
    EXPECT_FALSE(GVPTSaveAsSupport::MakeOutputPathAfterClash(folder, Utf8("Brochure"), output));
    EXPECT_EQ(output, chosen);
    EXPECT_EQ(Listing(PosixOf(folder)), std::set<std::string>());

    // Another export wrote it meanwhile: a new five-digit folder, that PDF kept.
    WriteWholeFile(PosixOf(chosen), "the other export's PDF");
    // True, with the same leaf in a new subfolder; the folder now lists only the other PDF and
    // that subfolder.
    EXPECT_TRUE(GVPTSaveAsSupport::MakeOutputPathAfterClash(folder, Utf8("Brochure"), output));
    EXPECT_EQ(Utf8Of(output.GetLeaf()), "Brochure.pdf");
    EXPECT_EQ(output.GetBranch().GetBranch(), folder);
    const std::string subfolder = Utf8Of(output.GetBranch().GetLeaf()) + "/";
    EXPECT_TRUE(IsFiveDigitFolder(subfolder)) << subfolder;
    EXPECT_EQ(Listing(PosixOf(folder)), (std::set<std::string>{"Brochure.pdf", subfolder}));
    EXPECT_EQ(ReadWholeFile(PosixOf(chosen)), "the other export's PDF");

    // Taken again (by whatever): yet another folder of its own.
    WriteWholeFile(PosixOf(output), "a second other PDF");
    const GPathName before = output;
    // A clash in a subfolder yields yet another subfolder, different from the last, whose PDF does
    // not exist yet.
    EXPECT_TRUE(GVPTSaveAsSupport::MakeOutputPathAfterClash(folder, Utf8("Brochure"), output));
    EXPECT_NE(output.GetBranch(), before.GetBranch());
    EXPECT_FALSE(std::filesystem::exists(PosixOf(output)));
}

namespace {

// Every message of the Qt utilities' log, into a file of the sandbox.
class FileLogger : public Quorvel::ILogInterface {
public:
    explicit FileLogger(const std::string& path) : mPath(path) {}
    void log(Severity severity, const QString& message, const QString& location) override
    {
        // The file is opened for appending on each message, so it exists only once something is
        // logged; each message becomes one line of severity number, location and text.
        std::ofstream(mPath, std::ios::app) << int(severity) << ' ' << location.toStdString() << ": "
                                            << message.toStdString() << '\n';
    }

private:
    std::string mPath;
};

// True when the needle occurs anywhere in the haystack; used to search raw file bytes.
bool Contains(const std::string& haystack, const std::string& needle)
{
    return haystack.find(needle) != std::string::npos;
}

}  // namespace

TEST_F(Package, ThePasswordReachesNoFileTheRunWrites)
{
    // Trace everything: the settings file beside the log, read by a new trace.
    const GPathName settingsFile =
        GFileSystemBase<PWin32FileSystemImp>::GetDebugFolder() /
        GPathName(GFileSystemBase<PWin32FileSystemImp>::GetSpecialPath(-6).GetLeafWithoutExtension() +
                  GString(".tpr"));
    // Preference text in the trace settings format, with CRLF line ends, turning on Log, LogAssert
    // and LogDetail under Defaults.
    WriteWholeFile(PosixOf(settingsFile),
                   "#BEGINPREFS\r\n\r\n\"Defaults\"\r\n#BEGINDICT\r\n\"Log\" \"true\"\r\n\"LogAssert\" \"true\"\r\n"
                   "\"LogDetail\" \"true\"\r\n#ENDDICT\r\n\r\n#ENDPREFS\r\n");
    // The new trace reads the settings file written above, and the assertion proves the ZIP
    // category will log.
    GTrace::SetInstance(new GTrace);
    ASSERT_TRUE(GTrace::GetInstance()->GetNeedsLogging(GBuffer("ZIP")));
    const std::string log = TestSandboxRoot() + "/zip.log";
    FileLogger logger(log);

    const std::string password = Password();
    ASSERT_FALSE(password.empty());
    const Entries entries = {{"PrinterFiles/a", cJobOptions}, {"Project/Project.prefs", ProjectPrefs("true", "n")}};
    const std::string good = MakePackage("good", entries, password);
    GUniqueID id;
    GBuffer other;
    id.GetHex(other);
    const std::string wrong = MakePackage("wrong", entries, std::string(other));
    const std::string hostile = MakePackage("hostile", {{"PrinterFiles/aa/bb/x", "x"}}, password,
                                            {{"PrinterFiles/aa/bb/x", "PrinterFiles/../../x"}});
    // A good package, a wrong password, an entry climbing out of its folder and a missing file
    // drive the ZIP layer through success and several failures; results are ignored, only the
    // files written matter.
    for (const std::string& package : {good, wrong, hostile, TestSandboxRoot() + "/missing.zip"}) {
        GPathName jobOptions;
        GPrefMemoryModule settings;
        GVPTSaveAsSupport::UnpackPackage(PathOf(package), jobOptions, &settings);
        GVPTSaveAsSupport::ExtractJobOptions(PathOf(package), jobOptions);
    }
    GTrace::SetInstance(new GTrace);  // closes the log

    ASSERT_TRUE(std::filesystem::exists(log)) << "the ZIP layer logged its failures";
    // The password is searched for both as UTF-8 bytes and as its UTF-16 code units in memory byte
    // order.
    const std::u16string units = StandIn::ToUtf16(password);
    const std::string utf16(reinterpret_cast<const char*>(units.data()), units.size() * 2);
    int files = 0;
    // Every regular file in the sandbox is scanned, the ZIP log among them.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(TestSandboxRoot())) {
        if (!entry.is_regular_file())
            continue;
        ++files;
        const std::string bytes = ReadWholeFile(entry.path().string());
        EXPECT_FALSE(Contains(bytes, password)) << entry.path();
        EXPECT_FALSE(Contains(bytes, utf16)) << entry.path();
    }
    // More than four files guards against a scan that saw almost nothing.
    EXPECT_GT(files, 4);
}
