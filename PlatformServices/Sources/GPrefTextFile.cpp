#include "GPrefTextFile.h"

#include <windows.h>

#include "GDictListReader.h"
#include "GFileInStream.h"
#include "GFileOutStream.h"
#include "GFileSystemBase.h"
#include "GPathName.h"
#include "GStreamSupport.h"
#include "PWin32FileSystemImp.h"
#include "../Win32/Sources/PWin32FileSystemText.h"
#include "PWin32SystemException.h"

namespace {

typedef GFileSystemBase<PWin32FileSystemImp> FileSystem;

GPathName Beside(const GPathName& path, const char* suffix)
{
    GPathName sibling = path;
    sibling.ReplaceLeaf(path.GetLeaf() + GString(suffix));
    return sibling;
}

// Renames `from` over `to` in one step: readers see the old file or the new
// one, never a mixture.
void ReplaceWith(const GPathName& from, const GPathName& to)
{
    if (!MoveFileExW(PWin32FileSystemText::ApiPath(from).c_str(), PWin32FileSystemText::ApiPath(to).c_str(),
                     MOVEFILE_REPLACE_EXISTING))
        throw PWin32SystemException(int32_t(GetLastError()));
}

// Writes `target` anew through `write` into a file beside it, renamed over it
// at the end; a failure removes that file and leaves `target` as it was.
template <class Write>
void WriteAside(const GPathName& target, Write write)
{
    const GPathName temporary = Beside(target, ".tmp");
    try {
        // A leftover of that name may be a link to another file: it is
        // removed, never written through.
        FileSystem::TryToRemoveFile(temporary);
        {
            GFileOutStream out(temporary, true);
            write(out);
            out.Flush();
        }
        ReplaceWith(temporary, target);
    } catch (...) {
        FileSystem::TryToRemoveFile(temporary);
        throw;
    }
}

// The file's bytes are read whole before anything is written, and the copy
// replaces only what stands at its own name (an older copy, or a link, which
// is not followed), so the file itself is never written.
void KeepDamaged(const GPathName& path)
{
    GBuffer bytes;
    {
        GFileInStream in(path);
        GStreamSupport::GetContent(in, bytes);
    }
    WriteAside(GPrefTextFile::GetDamagedPathName(path), [&](GOutStream& out) { out.Write(bytes); });
}

}  // namespace

bool GPrefTextFile::Read(const GPathName& path, const GEncoding* encoding, Groups& groups)
{
    GDictBufferReader<GBuffer, GString> reader(groups, GString("#BEGINPREFS"), GString("#ENDPREFS"));
    reader.ReadFile(path, encoding);
    return !reader.StoppedEarly();
}

void GPrefTextFile::Replace(const GPathName& path, const GPrefModule& module, const GEncoding* encoding,
                            bool keepDamaged, WritePause pause)
{
    if (keepDamaged && FileSystem::FileExists(path))
        KeepDamaged(path);
    WriteAside(path, [&](GOutStream& out) {
        module.GetPrefsDataToStream(out, encoding);
        if (pause)
            pause();
    });
}

GPathName GPrefTextFile::GetDamagedPathName(const GPathName& path)
{
    return Beside(path, ".damaged");
}
