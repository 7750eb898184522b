#include "GDictListReader.h"

#include "GASCIIEncoding.h"
#include "GBin2TextStream.h"
#include "GBuffer.h"
#include "GBufferedInStreamDecorator.h"
#include "GFileInStream.h"
#include "GFileSystemBase.h"
#include "GPathName.h"
#include "PWin32FileSystemImp.h"

namespace {
// Bigger than the text reader's largest step back.
const int32_t cReadBufferSize = 1024;
}

template <class GroupKey, class K, class V>
GDictListReader<GroupKey, K, V>::GDictListReader(GDict<GroupKey, GDict<K, V>>& target, const GString& beginWord,
                                                 const GString& endWord)
    : mTarget(&target), mBeginWord(beginWord), mEndWord(endWord)
{
}

template <class GroupKey, class K, class V>
GDictListReader<GroupKey, K, V>::~GDictListReader() = default;

template <class GroupKey, class K, class V>
bool GDictListReader<GroupKey, K, V>::IsBegin(const GString& word)
{
    return word == mBeginWord;
}

template <class GroupKey, class K, class V>
bool GDictListReader<GroupKey, K, V>::IsEnd(const GString& word)
{
    return word == mEndWord;
}

template <class GroupKey, class K, class V>
bool GDictListReader<GroupKey, K, V>::Read(GInStream& in, const GEncoding* encoding)
{
    mTarget->RemoveAll();
    mStoppedEarly = false;
    GBufferedInStreamDecorator buffered(in, cReadBufferSize);
    GBin2TextStream text(buffered, const_cast<GEncoding*>(encoding));
    GString word;
    const bool anyWord = text.ReadString(word);
    if (!IsBegin(word)) {
        // An empty text (white space at most) holds nothing that could be lost.
        mStoppedEarly = anyWord;
        return false;
    }
    return ReadGroups(text);
}

template <class GroupKey, class K, class V>
bool GDictListReader<GroupKey, K, V>::ReadGroups(GBin2TextStream& text)
{
    for (;;) {
        text.SkipWhitespace(true);
        GString name;
        if (!text.ReadQuotedString(name)) {
            // A name was begun when something was read: the text ended in it.
            GString word;
            const bool ended = !text.ReadString(word) || IsEnd(word);
            mStoppedEarly = !ended || !name.IsEmpty();
            return ended;
        }
        GroupKey key;
        ConvertKey(name, key);
        // A group of the same name is replaced, even by one that turns out
        // not to be well formed.
        mTarget->Set(key, GDict<K, V>());
        if (!mTarget->Lookup(key)->ReadFromStream(text)) {
            mTarget->Remove(key);
            mStoppedEarly = true;
            return true;
        }
    }
}

template <class GroupKey, class K, class V>
bool GDictListReader<GroupKey, K, V>::ReadFile(const GPathName& file, const GEncoding* encoding)
{
    if (!GFileSystemBase<PWin32FileSystemImp>::FileExists(file)) {
        mTarget->RemoveAll();
        mStoppedEarly = false;
        return true;
    }
    GFileInStream in(file);
    return Read(in, encoding);
}

template <class K, class V>
int32_t GDictBufferReader<K, V>::ConvertKey(const GString& name, GBuffer& key)
{
    return name.GetBuffer(key, GASCIIEncoding::GetInstance());
}

template class GDictListReader<GBuffer, GBuffer, GString>;
template class GDictListReader<GBuffer, GString, GString>;
template class GDictBufferReader<GBuffer, GString>;
template class GDictBufferReader<GString, GString>;
