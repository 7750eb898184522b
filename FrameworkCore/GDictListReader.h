#pragma once
#include <cstdint>

#include "GDict.h"
#include "GString.h"

class GBin2TextStream;
class GBuffer;
class GEncoding;
class GInStream;
class GPathName;

// Reads a list of named dictionaries into a dictionary of dictionaries: a
// begin word, then groups of a quoted name and a dictionary block, then an end
// word. The two words belong to the user (preference and trace files use
// "#BEGINPREFS" and "#ENDPREFS"). Instantiated for GBuffer group names with
// GDict<GBuffer, GString> and GDict<GString, GString> groups.
template <class GroupKey, class K, class V>
class GDictListReader {
public:
    GDictListReader(GDict<GroupKey, GDict<K, V>>& target, const GString& beginWord, const GString& endWord);
    virtual ~GDictListReader();
    GDictListReader(const GDictListReader&) = delete;
    GDictListReader& operator=(const GDictListReader&) = delete;

    // The key of a group name; returns the conversion's result code.
    virtual int32_t ConvertKey(const GString& name, GroupKey& key) = 0;
    virtual bool IsBegin(const GString& word);
    virtual bool IsEnd(const GString& word);

    // Empties the target, then reads; a null encoding is told by a byte-order
    // mark. A group whose block is not well formed is dropped and ends the
    // reading with true; the groups before it stay. False when the begin word
    // is missing or an unknown word stands between groups.
    bool Read(GInStream& in, const GEncoding* encoding);
    // Read over the file's bytes; a missing file is no error: the target is
    // emptied and the result is true.
    bool ReadFile(const GPathName& file, const GEncoding* encoding);
    // After a read: whether it stopped at text it could not take in (a text
    // that is not empty without the begin word, a group that is not well
    // formed, a name cut short or an unknown word between groups), so that the
    // text holds more than the target. A writer that replaces the text with
    // the target would lose the rest.
    bool StoppedEarly() const { return mStoppedEarly; }

protected:
    GDict<GroupKey, GDict<K, V>>* mTarget;
    GString mBeginWord;
    GString mEndWord;

private:
    // The groups that follow the first one.
    bool ReadGroups(GBin2TextStream& text);

    bool mStoppedEarly = false;
};

// The list reader with byte-string group names, taken from the names as ASCII.
template <class K, class V>
class GDictBufferReader : public GDictListReader<GBuffer, K, V> {
public:
    GDictBufferReader(GDict<GBuffer, GDict<K, V>>& target, const GString& beginWord, const GString& endWord)
        : GDictListReader<GBuffer, K, V>(target, beginWord, endWord)
    {
    }

    int32_t ConvertKey(const GString& name, GBuffer& key) override;
};
