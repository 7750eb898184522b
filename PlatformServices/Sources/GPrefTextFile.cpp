#include "GPrefTextFile.h"

#include <string>

#include "GDictListReader.h"
#include "GFileInStream.h"
#include "GFileSystemBase.h"
#include "GMemoryInStream.h"
#include "GMemoryOutStream.h"
#include "GPathName.h"
#include "GPrefTemporaryFile.h"
#include "GStreamSupport.h"
#include "GUTF8Encoding.h"
#include "GUnicodeEncoding.h"
#include "PWin32FileSystemImp.h"
#include "PWin32Replacement.h"

namespace {

typedef GFileSystemBase<PWin32FileSystemImp> FileSystem;

const unsigned char cUtf8Mark[] = {0xEF, 0xBB, 0xBF};

bool StartsWith(const GBuffer& bytes, const unsigned char* start, int32_t count)
{
    if (bytes.GetLength() < count)
        return false;
    for (int32_t i = 0; i < count; ++i)
        if (bytes[i] != start[i])
            return false;
    return true;
}

bool StartsWithMark(const GBuffer& bytes)
{
    static const unsigned char littleEndian[] = {0xFF, 0xFE};
    static const unsigned char bigEndian[] = {0xFE, 0xFF};
    return StartsWith(bytes, littleEndian, 2) || StartsWith(bytes, bigEndian, 2) ||
           StartsWith(bytes, cUtf8Mark, 3);
}

bool IsEncoding(const GEncoding* encoding, const GEncoding* kind)
{
    return encoding && encoding->GetASCIIDescription() == kind->GetASCIIDescription();
}

// Whether the module writes UTF-16, which always starts with its mark (so does
// a module without an encoding).
bool WritesUtf16(const GEncoding* encoding)
{
    return !encoding || IsEncoding(encoding, GUnicodeEncoding::GetInstance());
}

bool WritesUtf8(const GEncoding* encoding)
{
    return IsEncoding(encoding, GUTF8Encoding::GetInstance());
}

// Every character decodes as the UTF-8 encoding reads it.
bool IsAllUtf8(const GBuffer& bytes)
{
    const unsigned char* data = bytes.GetPtr();
    const int32_t count = bytes.GetLength();
    char16_t unit = 0;
    for (int32_t at = 0; at < count;) {
        const int32_t taken = GUTF8Encoding::DecodeUnit(data, count, at, unit);
        if (taken == 0)
            return false;
        at += taken;
    }
    return true;
}

// The encoding to read the text in; null where the byte-order mark tells.
const GEncoding* ReadingEncoding(const GBuffer& bytes, const GEncoding* encoding, GPrefTextFile::Writers writers)
{
    if (StartsWithMark(bytes))
        return nullptr;
    if (writers == GPrefTextFile::cModulesOfItsEncoding)
        return encoding;
    // Other programs read a text without a mark in the platform's code page,
    // and so must this one where it is not surely this module's own.
    if (WritesUtf16(encoding))
        return nullptr;
    if (WritesUtf8(encoding))
        return IsAllUtf8(bytes) ? encoding : nullptr;
    return encoding;
}

typedef PWin32Replacement::StoreTarget StoreTarget;

// Writes the store's file anew: the bytes go into a temporary of this call's
// own beside it, which is then renamed over it. A failure removes that
// temporary alone and leaves the file as it was.
void WriteAside(const StoreTarget& store, const GBuffer& bytes, GPrefTextFile::WritePause pause)
{
    GPrefTemporaryFile::RemoveStale(store.path);
    GPrefTemporaryFile temporary(store.path);
    temporary.Write(bytes);
    if (pause)
        pause();
    temporary.RenameOverTarget(store.exists);
}

GBuffer ContentOf(const GPathName& path)
{
    GBuffer bytes;
    GFileInStream in(path);
    GStreamSupport::GetContent(in, bytes);
    return bytes;
}

// "<name>.damaged", then "<name>.damaged.2", "<name>.damaged.3", ...
GPathName DamagedCopyName(const GPathName& file, uint32_t number)
{
    GPathName name = GPrefTextFile::GetDamagedPathName(file);
    if (number > 1)
        name.ReplaceLeaf(name.GetLeaf() + GString(".") + GString(std::to_string(number).c_str()));
    return name;
}

// The file's bytes are read whole before anything is written, and kept under
// the first free name of DamagedCopyName: an earlier copy (or whatever else
// stands at a name, a link too) is never replaced, since it may hold what
// this one lacks. The file itself is never written.
void KeepDamaged(const GPathName& file)
{
    const GBuffer bytes = ContentOf(file);
    const GPathName first = DamagedCopyName(file, 1);
    GPrefTemporaryFile::RemoveStale(first);
    GPrefTemporaryFile temporary(first);
    temporary.Write(bytes);
    // Each name tried is another entry of the folder, so the names run out
    // only with the folder's entries.
    for (uint32_t number = 1;; ++number)
        if (temporary.RenameToFreeName(DamagedCopyName(file, number)))
            return;
}

}  // namespace

bool GPrefTextFile::Read(const GPathName& path, const GEncoding* encoding, Writers writers, Groups& groups)
{
    GDictBufferReader<GBuffer, GString> reader(groups, GString("#BEGINPREFS"), GString("#ENDPREFS"));
    if (!FileSystem::FileExists(path)) {
        groups.RemoveAll();
        return true;
    }
    // Read whole, so that the encoding is chosen from the very text parsed.
    const GBuffer bytes = ContentOf(path);
    GMemoryInStream in(bytes);
    reader.Read(in, ReadingEncoding(bytes, encoding, writers));
    return !reader.StoppedEarly();
}

void GPrefTextFile::Replace(const GPathName& path, const GPrefModule& module, const GEncoding* encoding,
                            Writers writers, bool keepDamaged, WritePause pause)
{
    GBuffer text;
    {
        GMemoryOutStream out(text);
        if (writers == cProgramsOfAnyEncoding && WritesUtf8(encoding))
            out.Write(GBuffer(cUtf8Mark, 3));
        module.GetPrefsDataToStream(out, encoding);
    }
    const GPathName folder = path.GetBranch();
    if (!FileSystem::FolderExists(folder))
        FileSystem::CreateFolder(folder);
    // Saved through a symbolic link, the file it leads to is replaced and the
    // link stays; the copy and the temporaries lie beside that file.
    const StoreTarget store = PWin32Replacement::FindStoreTarget(path);
    if (keepDamaged && FileSystem::FileExists(store.path))
        KeepDamaged(store.path);
    WriteAside(store, text, pause);
}

GPathName GPrefTextFile::GetDamagedPathName(const GPathName& path)
{
    GPathName sibling = path;
    sibling.ReplaceLeaf(path.GetLeaf() + GString(".damaged"));
    return sibling;
}
