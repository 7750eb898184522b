// The registry calls: the seeded class registrations, names that ignore case
// and keep it, the orders of the walks, the Windows error codes, and changes
// made by several processes at once.
#include <windows.h>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "StandIn.h"
#include "StandInRegistry.h"

namespace {

// Closes a key at scope end.
class Key {
public:
    // Key owns one HKEY: Out gives the open and create calls the slot to fill, and the destructor
    // closes the key if one was set; copying is barred so each key is closed only once.
    Key() = default;
    ~Key()
    {
        if (mKey)
            RegCloseKey(mKey);
    }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    PHKEY Out() { return &mKey; }
    HKEY Get() const { return mKey; }

private:
    HKEY mKey = nullptr;
};

LSTATUS Open(HKEY parent, const std::u16string& path, REGSAM access, Key& key)
{
    // The result code is returned unchanged; key is filled only when the call succeeds.
    return RegOpenKeyExW(parent, path.c_str(), 0, access, key.Out());
}

// Opens the key if it exists and creates it otherwise, always with full access; disposition
// reports which happened, and className becomes the class of a key that is created.
LSTATUS Create(HKEY parent, const std::u16string& path, Key& key, DWORD* disposition = nullptr,
               const char16_t* className = nullptr)
{
    // const_cast is needed only because the class parameter is declared writable.
    return RegCreateKeyExW(parent, path.c_str(), 0, const_cast<LPWSTR>(className), REG_OPTION_NON_VOLATILE,
                           KEY_ALL_ACCESS, nullptr, key.Out(), disposition);
}

// Produces UTF-16 little-endian with the terminator included, the form REG_SZ data takes: u"ab"
// gives 61 00 62 00 00 00, which is 6 bytes.
std::vector<BYTE> TextBytes(const std::u16string& text)
{
    std::vector<BYTE> bytes;
    for (char16_t unit : text + u'\0') {
        bytes.push_back(BYTE(unit));
        bytes.push_back(BYTE(unit >> 8));
    }
    return bytes;
}

LSTATUS SetText(HKEY key, const std::u16string& name, const std::u16string& text)
{
    const std::vector<BYTE> bytes = TextBytes(text);
    return RegSetValueExW(key, name.c_str(), 0, REG_SZ, bytes.data(), DWORD(bytes.size()));
}

LSTATUS SetNumber(HKEY key, const std::u16string& name, DWORD number)
{
    // The number is stored little-endian: 42 gives 2A 00 00 00.
    const BYTE bytes[4] = {BYTE(number), BYTE(number >> 8), BYTE(number >> 16), BYTE(number >> 24)};
    return RegSetValueExW(key, name.c_str(), 0, REG_DWORD, bytes, 4);
}

// The text of a string value, or "<error N>".
std::u16string QueryText(HKEY key, const std::u16string& name)
{
    char16_t buffer[512] = {};
    // Two bytes are held back so the last unit stays 0, which keeps the result terminated even if
    // the stored text has no terminator.
    DWORD bytes = sizeof buffer - 2;
    DWORD type = 0;
    const LSTATUS result =
        RegQueryValueExW(key, name.c_str(), nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &bytes);
    if (result != ERROR_SUCCESS)
        return u"<error " + StandIn::ToUtf16(std::to_string(result)) + u">";
    EXPECT_EQ(type, DWORD(REG_SZ));
    return buffer;
}

std::vector<BYTE> QueryBytes(HKEY key, const std::u16string& name)
{
    DWORD bytes = 0;
    // The first call, made without a buffer, asks only for the size; the second fills a buffer of
    // that size, and the resize keeps the length it reports.
    if (RegQueryValueExW(key, name.c_str(), nullptr, nullptr, nullptr, &bytes) != ERROR_SUCCESS)
        return {};
    std::vector<BYTE> data(bytes);
    if (RegQueryValueExW(key, name.c_str(), nullptr, nullptr, data.data(), &bytes) != ERROR_SUCCESS)
        return {};
    data.resize(bytes);
    return data;
}

std::vector<std::u16string> SubkeyNames(HKEY key)
{
    std::vector<std::u16string> names;
    // Walks indexes from 0 until a call fails, expecting only ERROR_NO_MORE_ITEMS; units goes in
    // as the buffer size and comes back as the name length without the terminator.
    for (DWORD i = 0;; ++i) {
        char16_t name[256];
        DWORD units = 256;
        const LSTATUS result = RegEnumKeyExW(key, i, name, &units, nullptr, nullptr, nullptr, nullptr);
        if (result != ERROR_SUCCESS) {
            EXPECT_EQ(result, ERROR_NO_MORE_ITEMS);
            return names;
        }
        names.emplace_back(name, units);
    }
}

std::vector<std::u16string> ValueNames(HKEY key)
{
    std::vector<std::u16string> names;
    // The same walk as SubkeyNames, over value names, which come in creation order.
    for (DWORD i = 0;; ++i) {
        char16_t name[256];
        DWORD units = 256;
        const LSTATUS result = RegEnumValueW(key, i, name, &units, nullptr, nullptr, nullptr, nullptr);
        if (result != ERROR_SUCCESS) {
            EXPECT_EQ(result, ERROR_NO_MORE_ITEMS);
            return names;
        }
        names.emplace_back(name, units);
    }
}

// Waits for a forked child; its exit code, or 128 + the signal that ended it.
int Reap(pid_t child)
{
    int status = 0;
    waitpid(child, &status, 0);
    // A child killed by SIGKILL gives 128 + 9 = 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(Registry, AFreshRegistryNamesTextDocuments)
{
    Key extension, textFile;
    ASSERT_EQ(Open(HKEY_CLASSES_ROOT, u".txt", KEY_READ, extension), ERROR_SUCCESS);
    // The empty name reads the key's default value.
    EXPECT_EQ(QueryText(extension.Get(), u""), u"txtfile");
    EXPECT_EQ(QueryText(extension.Get(), u"Content Type"), u"text/plain");
    ASSERT_EQ(Open(HKEY_CLASSES_ROOT, u"txtfile", KEY_READ, textFile), ERROR_SUCCESS);
    EXPECT_EQ(QueryText(textFile.Get(), u""), u"Text Document");
    // The class root is HKEY_LOCAL_MACHINE\Software\Classes.
    Key same;
    ASSERT_EQ(Open(HKEY_LOCAL_MACHINE, u"Software\\Classes\\.txt", KEY_READ, same), ERROR_SUCCESS);
    EXPECT_EQ(QueryText(same.Get(), u""), u"txtfile");
}

TEST(Registry, NamesIgnoreCaseAndKeepIt)
{
    Key made;
    ASSERT_EQ(Create(HKEY_CURRENT_USER, u"Software\\Quorvel\\MixedCase", made), ERROR_SUCCESS);
    ASSERT_EQ(SetText(made.Get(), u"ValueName", u"one"), ERROR_SUCCESS);
    // Lower case, upper case and a trailing backslash all open the key made in mixed case, and a
    // value name in another case reads the same value.
    for (const char16_t* path : {u"software\\quorvel\\mixedcase", u"SOFTWARE\\QUORVEL\\MIXEDCASE",
                                 u"Software\\Quorvel\\MixedCase\\"}) {
        Key opened;
        ASSERT_EQ(Open(HKEY_CURRENT_USER, path, KEY_READ, opened), ERROR_SUCCESS);
        EXPECT_EQ(QueryText(opened.Get(), u"VALUENAME"), u"one");
    }
    // Writing under another case replaces the value and keeps its first name.
    ASSERT_EQ(SetText(made.Get(), u"valuename", u"two"), ERROR_SUCCESS);
    // The second write's spelling is not taken: the value keeps its first name.
    EXPECT_EQ(ValueNames(made.Get()), std::vector<std::u16string>{u"ValueName"});
    EXPECT_EQ(QueryText(made.Get(), u"ValueName"), u"two");
    Key parent;
    ASSERT_EQ(Open(HKEY_CURRENT_USER, u"software\\QUORVEL", KEY_READ, parent), ERROR_SUCCESS);
    EXPECT_EQ(SubkeyNames(parent.Get()), std::vector<std::u16string>{u"MixedCase"});
    // Creating it again under another case opens it.
    Key again;
    DWORD disposition = 0;
    ASSERT_EQ(Create(HKEY_CURRENT_USER, u"SOFTWARE\\quorvel\\MIXEDcase", again, &disposition), ERROR_SUCCESS);
    // The existing key is opened and no second key is added under the other spelling.
    EXPECT_EQ(disposition, DWORD(REG_OPENED_EXISTING_KEY));
    EXPECT_EQ(SubkeyNames(parent.Get()), std::vector<std::u16string>{u"MixedCase"});
}

TEST(Registry, SubkeysInCaseInsensitiveOrderValuesInCreationOrder)
{
    Key key;
    DWORD disposition = 0;
    ASSERT_EQ(Create(HKEY_CURRENT_USER, u"Order", key, &disposition), ERROR_SUCCESS);
    EXPECT_EQ(disposition, DWORD(REG_CREATED_NEW_KEY));
    // Upper-cased, '_' (0x5F) sorts after every letter; byte order would put
    // it between the capitals and the small letters.
    for (const char16_t* name : {u"zeta", u"_under", u"Mid", u"alpha", u"ALPHA2", u"Beta"}) {
        Key sub;
        ASSERT_EQ(Create(key.Get(), name, sub), ERROR_SUCCESS);
    }
    // The order is by upper-cased names: ALPHA comes before ALPHA2 because it is a prefix of it,
    // and _under comes after ZETA.
    const std::vector<std::u16string> keys = {u"alpha", u"ALPHA2", u"Beta", u"Mid", u"zeta", u"_under"};
    EXPECT_EQ(SubkeyNames(key.Get()), keys);
    for (const char16_t* name : {u"z", u"a", u"M", u""})
        ASSERT_EQ(SetNumber(key.Get(), name, 1), ERROR_SUCCESS);
    // "A" matches "a", so that value changes in place and no entry is added, leaving the creation
    // order as it was.
    ASSERT_EQ(SetNumber(key.Get(), u"A", 2), ERROR_SUCCESS);
    const std::vector<std::u16string> values = {u"z", u"a", u"M", u""};
    EXPECT_EQ(ValueNames(key.Get()), values);
}

TEST(Registry, ErrorCodesAsWindowsGivesThem)
{
    Key key, readOnly, missing;
    ASSERT_EQ(Create(HKEY_CURRENT_USER, u"Codes", key), ERROR_SUCCESS);
    ASSERT_EQ(SetText(key.Get(), u"Long", u"a text of some length"), ERROR_SUCCESS);
    // 2: no such key, no such value.
    EXPECT_EQ(Open(HKEY_CURRENT_USER, u"Codes\\None", KEY_READ, missing), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(missing.Get(), nullptr);
    DWORD bytes = 0;
    EXPECT_EQ(RegQueryValueExW(key.Get(), u"None", nullptr, nullptr, nullptr, &bytes), ERROR_FILE_NOT_FOUND);
    // 234: a buffer too small, with the size needed; without a buffer the size.
    BYTE small[8];
    DWORD type = 0;
    bytes = sizeof small;
    EXPECT_EQ(RegQueryValueExW(key.Get(), u"Long", nullptr, &type, small, &bytes), ERROR_MORE_DATA);
    // The 21 characters plus the terminator make 22 units, so 44 bytes; the call fails, but it
    // still reports the needed size and the type.
    EXPECT_EQ(bytes, DWORD(TextBytes(u"a text of some length").size()));
    EXPECT_EQ(type, DWORD(REG_SZ));
    DWORD sizeOnly = 0;
    EXPECT_EQ(RegQueryValueExW(key.Get(), u"Long", nullptr, nullptr, nullptr, &sizeOnly), ERROR_SUCCESS);
    EXPECT_EQ(sizeOnly, bytes);
    Key sub;
    ASSERT_EQ(Create(key.Get(), u"AFairlyLongSubkeyName", sub), ERROR_SUCCESS);
    char16_t name[4];
    DWORD units = 4;
    // A 4-unit buffer cannot hold AFairlyLongSubkeyName, and a 2-unit buffer cannot hold Long with
    // its terminator.
    EXPECT_EQ(RegEnumKeyExW(key.Get(), 0, name, &units, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
    units = 2;
    char16_t valueName[2];
    EXPECT_EQ(RegEnumValueW(key.Get(), 0, valueName, &units, nullptr, nullptr, nullptr, nullptr),
              ERROR_MORE_DATA);
    // 259: past the last subkey and value.
    units = 4;
    // Index 1 lies past the only subkey and past the only value.
    EXPECT_EQ(RegEnumKeyExW(key.Get(), 1, name, &units, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
    EXPECT_EQ(RegEnumValueW(key.Get(), 1, valueName, &units, nullptr, nullptr, nullptr, nullptr),
              ERROR_NO_MORE_ITEMS);
    // 5: changes through a key opened for reading.
    ASSERT_EQ(Open(HKEY_CURRENT_USER, u"Codes", KEY_READ, readOnly), ERROR_SUCCESS);
    // Neither a value change nor a subkey creation goes through a read-only key, and the stored
    // text stays the same.
    EXPECT_EQ(SetText(readOnly.Get(), u"Long", u"changed"), ERROR_ACCESS_DENIED);
    Key refused;
    EXPECT_EQ(Create(readOnly.Get(), u"New", refused), ERROR_ACCESS_DENIED);
    EXPECT_EQ(QueryText(key.Get(), u"Long"), u"a text of some length");
    // 6: a closed key, a key never opened, a handle of another kind.
    HKEY closed = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Codes", 0, KEY_READ, &closed), ERROR_SUCCESS);
    ASSERT_EQ(RegCloseKey(closed), ERROR_SUCCESS);
    // Closing a key twice is refused, as are a null key and a file handle cast to a key.
    EXPECT_EQ(RegCloseKey(closed), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegQueryValueExW(nullptr, u"Long", nullptr, nullptr, nullptr, &bytes), ERROR_INVALID_HANDLE);
    const HANDLE file = CreateFileW(u"C:\\file.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_EQ(RegCloseKey(static_cast<HKEY>(file)), ERROR_INVALID_HANDLE);
    EXPECT_TRUE(CloseHandle(file));
}

TEST(Registry, AKeyAndAValueNamedInGreekRoundTrip)
{
    const std::u16string keyName = u"Κλειδί";
    const std::u16string valueName = u"Τιμή";
    const std::u16string text = u"Αλφάβητο";
    {
        Key key;
        ASSERT_EQ(Create(HKEY_CURRENT_USER, u"Greek\\" + keyName, key), ERROR_SUCCESS);
        ASSERT_EQ(SetText(key.Get(), valueName, text), ERROR_SUCCESS);
    }
    Key parent, key;
    ASSERT_EQ(Open(HKEY_CURRENT_USER, u"Greek", KEY_READ, parent), ERROR_SUCCESS);
    // The stored name keeps its small letters.
    EXPECT_EQ(SubkeyNames(parent.Get()), std::vector<std::u16string>{keyName});
    // Greek capitals name the same key: ί upper-cases to Ί.
    ASSERT_EQ(Open(HKEY_CURRENT_USER, u"GREEK\\ΚΛΕΙΔΊ", KEY_READ, key), ERROR_SUCCESS);
    EXPECT_EQ(ValueNames(key.Get()), std::vector<std::u16string>{valueName});
    EXPECT_EQ(QueryText(key.Get(), u"ΤΙΜΉ"), text);
}

TEST(Registry, ClassNamesAndLastWriteTimesOfSubkeys)
{
    Key key, sub;
    ASSERT_EQ(Create(HKEY_CURRENT_USER, u"Classes", key), ERROR_SUCCESS);
    ASSERT_EQ(Create(key.Get(), u"WithClass", sub, nullptr, u"MyClass"), ERROR_SUCCESS);
    char16_t name[32], className[32];
    DWORD nameUnits = 32, classUnits = 32;
    FILETIME written = {};
    // The class given at creation comes back with its length, along with a last write time whose
    // high half is nonzero.
    ASSERT_EQ(RegEnumKeyExW(key.Get(), 0, name, &nameUnits, nullptr, className, &classUnits, &written),
              ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(name, nameUnits), u"WithClass");
    EXPECT_EQ(std::u16string(className, classUnits), u"MyClass");
    EXPECT_NE(written.dwHighDateTime, 0u);
}

TEST(Registry, TestsImportTextsOfTheirOwn)
{
    // The text holds a comment line, an escaped default value, a dword in hex, binary bytes
    // continued over a line that ends in a backslash, and hex(7) bytes.
    const std::string text =
        "Windows Registry Editor Version 5.00\r\n"
        "\r\n"
        "; a comment\r\n"
        "[HKEY_CURRENT_USER\\Software\\Imported]\r\n"
        "@=\"default \\\"quoted\\\" \\\\ text\"\r\n"
        "\"Number\"=dword:0000002a\r\n"
        "\"Bytes\"=hex:01,02,\\\r\n"
        "  ff\r\n"
        "\"Texts\"=hex(7):61,00,00,00,62,00,00,00,00,00\r\n";
    std::string error;
    ASSERT_TRUE(StandIn::ImportRegistryText(text, &error)) << error;
    Key key;
    ASSERT_EQ(Open(HKEY_CURRENT_USER, u"software\\imported", KEY_READ, key), ERROR_SUCCESS);
    EXPECT_EQ(QueryText(key.Get(), u""), u"default \"quoted\" \\ text");
    BYTE data[16];
    DWORD bytes = sizeof data, type = 0;
    ASSERT_EQ(RegQueryValueExW(key.Get(), u"Number", nullptr, &type, data, &bytes), ERROR_SUCCESS);
    EXPECT_EQ(type, DWORD(REG_DWORD));
    // dword:0000002a is stored little-endian as 42, 0, 0, 0.
    EXPECT_EQ(std::vector<BYTE>(data, data + bytes), (std::vector<BYTE>{42, 0, 0, 0}));
    bytes = sizeof data;
    ASSERT_EQ(RegQueryValueExW(key.Get(), u"Bytes", nullptr, &type, data, &bytes), ERROR_SUCCESS);
    EXPECT_EQ(type, DWORD(REG_BINARY));
    EXPECT_EQ(std::vector<BYTE>(data, data + bytes), (std::vector<BYTE>{1, 2, 0xFF}));
    bytes = sizeof data;
    ASSERT_EQ(RegQueryValueExW(key.Get(), u"Texts", nullptr, &type, data, &bytes), ERROR_SUCCESS);
    EXPECT_EQ(type, DWORD(REG_MULTI_SZ));
    // The hex(7) bytes are stored as listed: 10 bytes, the units a, 0, b, 0, 0.
    EXPECT_EQ(bytes, 10u);

    EXPECT_FALSE(StandIn::ImportRegistryText("[HKEY_CURRENT_USER\\A]\n\"x\"=word:1\n", &error));
    EXPECT_EQ(error.substr(0, 7), "line 2:");
    EXPECT_FALSE(StandIn::ImportRegistryText("[HKEY_NOWHERE\\A]\n", &error));
}

TEST(Registry, ADamagedStoreIsRefusedWhole)
{
    // Writing a value of the root makes sure the root's store file exists before it is damaged.
    ASSERT_EQ(SetText(HKEY_CURRENT_USER, u"Kept", u"a value of the root"), ERROR_SUCCESS);
    const std::string store = StandIn::Root() + "/registry/HKEY_CURRENT_USER/.values";
    std::ifstream in(store, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 20u);
    // Every cut and a length field claiming more than there is.
    for (size_t length = 0; length < bytes.size(); ++length) {
        std::ofstream(store, std::ios::binary | std::ios::trunc) << bytes.substr(0, length);
        DWORD size = 0;
        EXPECT_EQ(RegQueryValueExW(HKEY_CURRENT_USER, u"Kept", nullptr, nullptr, nullptr, &size), ERROR_BADDB)
            << length;
    }
    std::string lying = bytes;
    // The high byte of the last value's data length (its data is 40 bytes).
    lying[lying.size() - 41] = '\xFF';
    std::ofstream(store, std::ios::binary | std::ios::trunc) << lying;
    DWORD index = 0;
    char16_t name[16];
    DWORD units = 16;
    // The value walk also refuses a length that runs past the end of the file.
    EXPECT_EQ(RegEnumValueW(HKEY_CURRENT_USER, index, name, &units, nullptr, nullptr, nullptr, nullptr), ERROR_BADDB);
    EXPECT_EQ(SetText(HKEY_CURRENT_USER, u"New", u"x"), ERROR_BADDB) << "a damaged store is not overwritten";
}

TEST(Registry, AValueWrittenInOneProcessIsReadInAnother)
{
    Key key;
    ASSERT_EQ(Create(HKEY_CURRENT_USER, u"Shared", key), ERROR_SUCCESS);
    // The child opens its own handle after the fork; the parent's key, opened before the fork,
    // reads the child's value once the child has exited.
    const pid_t child = fork();
    if (child == 0) {
        HKEY own = nullptr;
        const bool written = RegOpenKeyExW(HKEY_CURRENT_USER, u"Shared", 0, KEY_WRITE, &own) == ERROR_SUCCESS &&
                             SetText(own, u"From", u"the child") == ERROR_SUCCESS;
        // Exit code 0 only if both the open and the write succeeded.
        _exit(written ? 0 : 1);
    }
    ASSERT_EQ(Reap(child), 0);
    EXPECT_EQ(QueryText(key.Get(), u"From"), u"the child");
}

TEST(Registry, TwoProcessesWritingOneKeyBothKeepTheirValues)
{
    Key key;
    ASSERT_EQ(Create(HKEY_CURRENT_USER, u"Busy", key), ERROR_SUCCESS);
    // Two children write 60 values each to one key at the same time, with names prefixed a and b;
    // all 120 names must then be present with their numbers, so neither writer lost the other's
    // values.
    const int kEach = 60;
    std::vector<pid_t> children;
    for (char16_t writer : {u'a', u'b'}) {
        const pid_t child = fork();
        if (child == 0) {
            HKEY own = nullptr;
            // Exit code 1 means the open failed and 2 a write failed, so Reap's result tells which
            // step went wrong.
            if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Busy", 0, KEY_ALL_ACCESS, &own) != ERROR_SUCCESS)
                _exit(1);
            for (int i = 0; i < kEach; ++i)
                if (SetNumber(own, std::u16string(1, writer) + StandIn::ToUtf16(std::to_string(i)), DWORD(i)) !=
                    ERROR_SUCCESS)
                    _exit(2);
            _exit(0);
        }
        children.push_back(child);
    }
    for (pid_t child : children)
        EXPECT_EQ(Reap(child), 0);
    const std::vector<std::u16string> names = ValueNames(key.Get());
    EXPECT_EQ(names.size(), size_t(2 * kEach));
    for (char16_t writer : {u'a', u'b'})
        for (int i = 0; i < kEach; ++i) {
            DWORD value = 0, bytes = 4;
            const std::u16string name = std::u16string(1, writer) + StandIn::ToUtf16(std::to_string(i));
            EXPECT_EQ(RegQueryValueExW(key.Get(), name.c_str(), nullptr, nullptr, reinterpret_cast<LPBYTE>(&value),
                                       &bytes),
                      ERROR_SUCCESS);
            EXPECT_EQ(value, DWORD(i));
        }
}

TEST(Registry, AWriterKilledMidChangeLeavesTheKeyWhole)
{
    Key key;
    ASSERT_EQ(Create(HKEY_CURRENT_USER, u"Fragile", key), ERROR_SUCCESS);
    ASSERT_EQ(SetText(key.Get(), u"Before", std::u16string(2000, u'b')), ERROR_SUCCESS);
    const pid_t child = fork();
    if (child == 0) {
        // The fault variable has the child's write killed partway through; Reap must report
        // SIGKILL, not a normal exit.
        setenv("STANDIN_REGISTRY_FAULT", "kill-midway", 1);
        HKEY own = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Fragile", 0, KEY_ALL_ACCESS, &own) == ERROR_SUCCESS)
            SetText(own, u"During", std::u16string(4000, u'd'));
        _exit(0);
    }
    ASSERT_EQ(Reap(child), 128 + SIGKILL);
    // Only the earlier value survives, with every byte of it intact.
    EXPECT_EQ(ValueNames(key.Get()), std::vector<std::u16string>{u"Before"});
    EXPECT_EQ(QueryBytes(key.Get(), u"Before"), TextBytes(std::u16string(2000, u'b')));
    // The dead writer's lock went with it: the next change goes through.
    ASSERT_EQ(SetText(key.Get(), u"After", u"a"), ERROR_SUCCESS);
    EXPECT_EQ(ValueNames(key.Get()), (std::vector<std::u16string>{u"Before", u"After"}));
}

}  // namespace

// A key's store that is a symbolic link is saved as the file the link leads
// to, and stays a link; a link that leads nowhere or back to itself fails the
// change with the error an open meets, and nothing is written.
TEST(Registry, AStoreSavedThroughALinkReplacesWhatItLeadsTo)
{
    const HKEY key = HKEY_CURRENT_USER;
    ASSERT_EQ(SetText(key, u"First", u"one"), ERROR_SUCCESS);
    const std::string folder = StandIn::Root() + "/registry/HKEY_CURRENT_USER";
    const std::string store = folder + "/.values";
    const std::string kept = StandIn::Root() + "/kept-store";
    ASSERT_TRUE(std::filesystem::is_regular_file(store));
    // The store moves outside the registry folder, and a link takes its place.
    std::filesystem::rename(store, kept);
    std::filesystem::create_symlink(kept, store);

    ASSERT_EQ(SetText(key, u"Second", u"two"), ERROR_SUCCESS);
    // The write through the link succeeded, the link is still a link to kept, and both values read
    // back.
    EXPECT_TRUE(std::filesystem::is_symlink(store));
    EXPECT_EQ(std::filesystem::read_symlink(store).string(), kept);
    EXPECT_EQ(QueryText(key, u"First"), u"one");
    EXPECT_EQ(QueryText(key, u"Second"), u"two");
    // Replacing the link with a plain copy of kept shows that the write reached the file the link
    // led to.
    std::filesystem::remove(store);
    std::filesystem::copy_file(kept, store);
    EXPECT_EQ(QueryText(key, u"Second"), u"two") << "the file the link led to holds the change";

    const struct {
        const char* leadsTo;
        LSTATUS error;
    } broken[] = {{"missing", ERROR_FILE_NOT_FOUND}, {".values", ERROR_CANT_RESOLVE_FILENAME}};
    for (const auto& c : broken) {
        std::filesystem::remove(store);
        std::filesystem::create_symlink(c.leadsTo, store);
        EXPECT_EQ(SetText(key, u"Third", u"three"), c.error) << c.leadsTo;
        EXPECT_TRUE(std::filesystem::is_symlink(store)) << c.leadsTo;
        EXPECT_EQ(std::filesystem::read_symlink(store).string(), c.leadsTo);
        // The failing write created no file where the broken link points.
        EXPECT_FALSE(std::filesystem::exists(folder + "/missing"));
    }
}
