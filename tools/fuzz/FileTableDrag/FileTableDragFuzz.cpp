// The file-table drag reader over arbitrary drag bytes, under the kit's own
// mime type or as a "text/uri-list": it ends, throws nothing, gives false only
// with no paths, and what it reads from a file table survives being written
// and read again.
#include <cstdlib>

#include <QMimeData>

#include "FuzzFramework.h"
#include "FuzzSupport.h"
#include "GPathName.h"
#include "GQUISupport.h"
#include "GUnicodeEncoding.h"

namespace {

GTable<GString> Texts(const GTable<GPathName>& paths)
{
    GTable<GString> texts;
    for (int32_t i = 0; i < paths.GetCount(); ++i)
        texts.Append(paths[i].GetCrossPlatformString());
    return texts;
}

// Each text once, in order of first appearance (the writer's rule).
GTable<GString> Distinct(const GTable<GString>& texts)
{
    GTable<GString> distinct;
    for (int32_t i = 0; i < texts.GetCount(); ++i)
        distinct.AddUnique(texts[i]);
    return distinct;
}

// The table text writes every line end inside a text as the platform's one.
bool HasLineEnd(const GTable<GString>& texts)
{
    const GEncoding* unicode = GUnicodeEncoding::GetInstance();
    for (int32_t i = 0; i < texts.GetCount(); ++i) {
        const GBuffer units = texts[i].GetBuffer(unicode);
        const char16_t* text = reinterpret_cast<const char16_t*>(static_cast<const char*>(units));
        for (int32_t j = 0; j < units.GetLength() / 2; ++j)
            if (text[j] == u'\r' || text[j] == u'\n')
                return true;
    }
    return false;
}

bool Same(const GTable<GString>& a, const GTable<GString>& b)
{
    if (a.GetCount() != b.GetCount())
        return false;
    const GEncoding* unicode = GUnicodeEncoding::GetInstance();
    for (int32_t i = 0; i < a.GetCount(); ++i)
        if (!(a[i].GetBuffer(unicode) == b[i].GetBuffer(unicode)))
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStartFramework();
    FuzzInput input(data, size);
    const bool uriList = input.TakeByte() & 1;
    QMimeData mime;
    mime.setData(QString::fromLatin1(uriList ? "text/uri-list" : GQUISupport::cFileTableMimeType),
                 QByteArray(reinterpret_cast<const char*>(input.Rest()), int(input.RestSize())));
    GTable<GPathName> paths;
    const bool read = GQUISupport::ReadFileTableMimeData(&mime, paths);
    if (!read && paths.GetCount() != 0)
        std::abort();
    if (!read || uriList || paths.GetCount() > 200)
        return 0;
    const GTable<GString> first = Distinct(Texts(paths));
    if (HasLineEnd(first))
        return 0;
    QMimeData* again = GQUISupport::CreateFileTableMimeData(paths);
    GTable<GPathName> back;
    if (!GQUISupport::ReadFileTableMimeData(again, back) || !Same(Texts(back), first))
        std::abort();
    delete again;
    return 0;
}
