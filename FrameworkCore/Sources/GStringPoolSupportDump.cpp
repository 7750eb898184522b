// The developer dump: the whole string pool written back as string files, one
// file per language and encoding, when a marker file beside the application
// asks for it.
#include "GStringPoolSupport.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>

#include "GASCIIEncoding.h"
#include "GDateTime.h"
#include "GDictIterator.h"
#include "GFileOutStream.h"
#include "GFileSystemBase.h"
#include "GPlatformEncoding.h"
#include "GPrefFileModule.h"
#include "GProcessInfo.h"
#include "GShiftJISEncoding.h"
#include "GSimpleException.h"
#include "GStringPool.h"
#include "GStringPoolTable.h"
#include "GTable.h"
#include "GText2BinStream.h"
#include "GUTF8Encoding.h"
#include "GUnicodeEncoding.h"
#include "PWin32FileSystemImp.h"

namespace {

typedef GFileSystemBase<PWin32FileSystemImp> FileSystem;

const int32_t cApplicationPath = -5;

// Runs that the dump writes in UTF-16: text the one-byte writer could not
// carry safely (Shift-JIS trail bytes can look like backslashes) or whose
// encoding is unknown.
bool IsWrittenInUTF16(const GEncoding* encoding)
{
    const GEncoding* shiftJIS = GShiftJISEncoding::GetInstance();
    if (!encoding || encoding == GUnicodeEncoding::GetInstance() || encoding == shiftJIS)
        return true;
    const GBuffer& name = encoding->GetASCIIDescription();
    return name == GBuffer("UnicodeEncoding") || name == GBuffer("ShiftJISEncoding");
}

// The header names the encoding the file is written in, by the word the
// reader knows it by, so that the file reads back into the same texts: the
// registered names of UTF-8 ("UTF-8Encoding"), of Shift-JIS and of no
// encoding would send the reader into the wrong encoding.
GString HeaderWord(const GEncoding* run)
{
    if (IsWrittenInUTF16(run))
        return GString("UnicodeEncoding");
    if (run->GetASCIIDescription() == GUTF8Encoding::GetInstance()->GetASCIIDescription())
        return GString("UTF8Encoding");
    return GString(run->GetASCIIDescription(), GASCIIEncoding::GetInstance(), true);
}

// A language code comes from a string file's header: whatever would leave
// the target folder or break the name (separators, drive colons, "..",
// control characters) becomes '_'.
GString FileNamePart(const GString& code)
{
    GString part(code);
    const int32_t n = part.GetLength();
    for (int32_t i = 0; i < n; ++i) {
        const char16_t c = part[i];
        if (c == u'/' || c == u'\\' || c == u':' || c < 0x20 || c == 0x7F)
            part.SetChar(i, u'_');
    }
    for (int32_t i = 0; i + 1 < n; ++i)
        if (part[i] == u'.' && part[i + 1] == u'.') {
            part.SetChar(i, u'_');
            part.SetChar(i + 1, u'_');
        }
    return part;
}

GString TwoDigits(int32_t value)
{
    GString text;
    text.SetInt(value, 2);
    return text;
}

// "strings from run <label> UTC_<ddmmyyyy>_<hhmm>_<process id>".
GString RunFolderName(const GString& label)
{
    const GDateTime now;
    GString year;
    year.SetInt(now.GetYear(), 4);
    // The platform layer installs the process information; before it
    // starts, the Windows call that one answers with.
    GProcessInfo* processes = GProcessInfo::GetInstance();
    const uint32_t processID =
        processes ? uint32_t(processes->GetCurrentProcessID()) : uint32_t(GetCurrentProcessId());
    GString name("strings from run ");
    name += label;
    name += GString(" UTC_");
    name += TwoDigits(now.GetDay());
    name += TwoDigits(now.GetMonth());
    name += year;
    name += GString("_");
    name += TwoDigits(now.GetHour());
    name += TwoDigits(now.GetMinute());
    name += GString("_");
    name += GString(processID);
    return name;
}

// The marker's "General"/"OutputFolder"; when empty, the marker's own folder,
// which is then stored.
GPathName OutputFolder(const GPathName& marker)
{
    const GBuffer group("General");
    const GBuffer key("OutputFolder");
    GPrefFileModule prefs(marker, GUnicodeEncoding::GetInstance());
    const GString& stored = prefs.Get(group, key);
    if (!stored.IsEmpty())
        return GPathName(stored);
    const GPathName folder = marker.GetBranch();
    prefs.Set(group, key, folder.GetCrossPlatformString());
    try {
        prefs.FlushPrefs();
    } catch (const GException&) {
        // The dump goes on; the folder is asked for again next time.
    }
    return folder;
}

void WriteRun(const GPathName& file, const GString& code, const GEncoding* run,
              const GTable<GStringPoolSupport::SortElement>& elements, int32_t first, int32_t end)
{
    GEncoding* written = IsWrittenInUTF16(run) ? GUnicodeEncoding::GetInstance() : const_cast<GEncoding*>(run);
    GFileOutStream out(file, true);
    GText2BinStream text(out, written);
    text.Write("StringTable ");
    text.Write(code);
    text.Write(" ");
    text.Write(HeaderWord(run));
    text.WriteEOL();
    for (int32_t i = first; i < end; ++i) {
        text.Write("\tString\t");
        text.Write(GString(elements[i].id));
        text.Write(",\t");
        text.WriteQuotedString(elements[i].text);
        text.WriteEOL();
    }
    text.Write("EndStringTable");
    text.WriteEOL();
    out.Flush();
}

}  // namespace

bool GStringPoolSupport::CompareStringData(const SortElement& a, const SortElement& b)
{
    const uintptr_t first = reinterpret_cast<uintptr_t>(a.encoding);
    const uintptr_t second = reinterpret_cast<uintptr_t>(b.encoding);
    if (first != second)
        return first < second;
    return a.id < b.id;
}

bool GStringPoolSupport::NeedToWriteStringFiles(GPathName& marker)
{
    marker = FileSystem::GetSpecialPath(cApplicationPath).GetBranch() / GPathName("QuorvelStringFiles.prefs");
    return FileSystem::FileExists(marker);
}

void GStringPoolSupport::WriteStringFiles(const GString& label)
{
    GPathName marker;
    if (!NeedToWriteStringFiles(marker))
        return;
    try {
        const GPathName target =
            OutputFolder(marker) / GPathName("StringFiles") / GPathName(RunFolderName(label));
        sStringPoolsClosed = true;
        WriteStringFiles(target);
    } catch (const GSimpleException&) {
        // A developer aid: a folder it cannot use ends it quietly.
    }
}

void GStringPoolSupport::WriteStringFiles(const GPathName& folder)
{
    GDictIterator<GString, GStringPoolTable*> languages(GStringPool::sStringPoolTables);
    GString code;
    GStringPoolTable* table = nullptr;
    while (languages.GetNext(code, table)) {
        GTable<SortElement> elements;
        {
            GDictIterator<int32_t, GStringPoolEntry> entries(table->mStrings);
            int32_t id = 0;
            GStringPoolEntry entry{GString(), nullptr};
            while (entries.GetNext(id, entry))
                elements.Append(SortElement{entry.encoding, id, entry.text});
        }
        const int32_t count = elements.GetCount();
        if (count == 0)
            continue;
        std::sort(&elements[0], &elements[0] + count, CompareStringData);
        const GString namePart = FileNamePart(code);
        int32_t run = 0;
        for (int32_t first = 0; first < count; ++run) {
            int32_t end = first + 1;
            while (end < count && elements[end].encoding == elements[first].encoding)
                ++end;
            GString name(sProductPrefix);
            name += GString("__StringFile_");
            name += namePart;
            name += GString("_");
            name += GString(run);
            name += GString(".lng");
            WriteRun(folder / GPathName(name), code, elements[first].encoding, elements, first, end);
            first = end;
        }
    }
}
