// The file-table drag data of GQUISupport.
#include <QByteArray>
#include <QMimeData>
#include <QUrl>

#include <cstring>
#include <string>
#include <unordered_set>

#include "GBin2TextStream.h"
#include "GBuffer.h"
#include "GMemoryInStream.h"
#include "GMemoryOutStream.h"
#include "GPathName.h"
#include "GQStringSupport.h"
#include "GQUISupport.h"
#include "GString.h"
#include "GText2BinStream.h"
#include "GUnicodeEncoding.h"

namespace GQUISupport {

const char* const cFileTableMimeType = "quorvel/filetable";

namespace {

const char* const cUriListMimeType = "text/uri-list";

GString Composed(const GBuffer& units)
{
    return GString(units, GUnicodeEncoding::GetInstance(), true);
}

// Each text composed, once, in order of first appearance. Composing each
// text gives the payload that composing the whole table text would (quotes
// and line ends stand between the texts), and catches texts that differ
// only in their composition as repeats.
GTable<GString> DistinctComposedTexts(const GTable<GPathName>& paths)
{
    GTable<GString> texts;
    std::unordered_set<std::u16string> seen;
    GUnicodeEncoding* unicode = GUnicodeEncoding::GetInstance();
    for (int32_t i = 0; i < paths.GetCount(); ++i) {
        const GString text = Composed(paths[i].GetCrossPlatformString().GetBuffer(unicode));
        const GBuffer units = text.GetBuffer(unicode);
        std::u16string key(reinterpret_cast<const char16_t*>(static_cast<const char*>(units)),
                           size_t(units.GetLength() / 2));
        if (seen.insert(std::move(key)).second)
            texts.Append(text);
    }
    return texts;
}

// The payload's text: whole UTF-16 units in machine order, up to a zero unit
// if one comes, never beyond the bytes given; composed.
GBuffer PayloadText(const QByteArray& bytes)
{
    const int units = bytes.size() / 2;
    const char16_t* data = reinterpret_cast<const char16_t*>(bytes.constData());
    int count = 0;
    while (count < units) {
        char16_t unit;
        std::memcpy(&unit, data + count, sizeof unit);
        if (unit == 0)
            break;
        ++count;
    }
    const GBuffer text(reinterpret_cast<const unsigned char*>(bytes.constData()), count * 2);
    return Composed(text).GetBuffer(GUnicodeEncoding::GetInstance());
}

bool StartsTableText(const GBuffer& text)
{
    GMemoryInStream source(text);
    GBin2TextStream in(source, nullptr);
    GString word;
    return in.ReadString(word) && word == GString("#BEGINTABLE");
}

bool ReadFileTable(const QByteArray& bytes, GTable<GPathName>& paths)
{
    const GBuffer text = PayloadText(bytes);
    if (!StartsTableText(text))
        return false;
    GMemoryInStream source(text);
    GBin2TextStream in(source, nullptr);
    GTable<GString> texts;
    texts.ReadFromStream(in);
    paths.SetAllocation(texts.GetCount());
    for (int32_t i = 0; i < texts.GetCount(); ++i) {
        GPathName path;
        path.SetCrossPlatformString(texts[i]);
        paths.Append(path);
    }
    return true;
}

// Local files only: a URL of anything else names no path.
void ReadUriList(const QMimeData& data, GTable<GPathName>& paths)
{
    for (const QUrl& url : data.urls()) {
        const QString file = url.toLocalFile();
        if (!file.isEmpty())
            paths.Append(GQStringSupport::ToGPathName(file, true));
    }
}

}  // namespace

QMimeData* CreateFileTableMimeData(const GTable<GPathName>& paths)
{
    GBuffer payload;
    {
        GMemoryOutStream memory(payload);
        GText2BinStream out(memory, GUnicodeEncoding::GetInstance());
        DistinctComposedTexts(paths).WriteToStream(out);
    }
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(cFileTableMimeType),
                  QByteArray(static_cast<const char*>(payload), payload.GetLength()));
    return data;
}

bool ReadFileTableMimeData(const QMimeData* data, GTable<GPathName>& paths)
{
    paths.RemoveAll();
    if (!data)
        return false;
    // Drop handlers call this: nothing may leave it by an exception.
    try {
        if (data->hasFormat(QString::fromLatin1(cFileTableMimeType))) {
            if (ReadFileTable(data->data(QString::fromLatin1(cFileTableMimeType)), paths))
                return true;
        } else if (data->hasFormat(QString::fromLatin1(cUriListMimeType))) {
            ReadUriList(*data, paths);
            return true;
        }
    } catch (...) {
    }
    paths.RemoveAll();
    return false;
}

}  // namespace GQUISupport
