#include "GPrefTextFile.h"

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

// Writes `target` anew: the bytes go into a temporary of this call's own,
// which is then renamed over it. A failure removes that temporary alone and
// leaves `target` as it was.
void WriteAside(const GPathName& target, const GBuffer& bytes, GPrefTextFile::WritePause pause)
{
    const GPathName folder = target.GetBranch();
    if (!FileSystem::FolderExists(folder))
        FileSystem::CreateFolder(folder);
    GPrefTemporaryFile::RemoveStale(target);
    GPrefTemporaryFile temporary(target);
    temporary.Write(bytes);
    if (pause)
        pause();
    temporary.RenameOverTarget();
}

GBuffer ContentOf(const GPathName& path)
{
    GBuffer bytes;
    GFileInStream in(path);
    GStreamSupport::GetContent(in, bytes);
    return bytes;
}

// The file's bytes are read whole before anything is written, and the copy
// replaces only what stands at its own name (an older copy, or a link, which
// is not followed), so the file itself is never written.
void KeepDamaged(const GPathName& path)
{
    WriteAside(GPrefTextFile::GetDamagedPathName(path), ContentOf(path), nullptr);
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
    if (keepDamaged && FileSystem::FileExists(path))
        KeepDamaged(path);
    WriteAside(path, text, pause);
}

GPathName GPrefTextFile::GetDamagedPathName(const GPathName& path)
{
    GPathName sibling = path;
    sibling.ReplaceLeaf(path.GetLeaf() + GString(".damaged"));
    return sibling;
}
