#pragma once
#include <cstdint>

#include "GBuffer.h"
#include "GDict.h"
#include "GString.h"
#include "GTable.h"

// Builds and reads the two payloads of a login exchange. The request is a set
// of named parameters ("username", "password", "action", "language" and any
// others); the answer is a list of key/value pairs that starts with
// ("validlogin", "true" or "false") and ("action", ...). Each payload travels
// as one line of lowercase hexadecimal text: the dictionary (request) or the
// keys table and then the values table (answer) in the framework's text form,
// written in UTF-16, compressed with Flate at level 9 and hex-encoded without
// an end marker. Sending the texts is the caller's business. No operation
// throws: the encoded forms report a failure by false.
class GHTTPUtil {
public:
    // The most decoded text a payload may inflate to before its decoding
    // gives up: deflate reaches about 1,000 : 1, so a few megabytes of
    // payload could otherwise become gigabytes. 16 MiB by default.
    static int64_t sDecodedTextLimit;

    GHTTPUtil();
    ~GHTTPUtil();

    // Request side.
    // Sets "username", "password" and "action" (the bytes read as ASCII).
    void CreateAction(const GString& userName, const GString& password, const GBuffer& action);
    void SetLanguage(const GString& language);
    void SetParameter(const GBuffer& key, const GString& value);
    void SetParameters(const GDict<GBuffer, GString>& parameters);
    // False, with the value cleared, for a key that is not there.
    bool GetParameter(const GBuffer& key, GString& value) const;
    // Looks up "username", "password" and "action" in turn and stops at the
    // first that is missing, whose output is cleared (later outputs are left
    // alone); the action bytes are always set, empty when not found. True
    // when all three are there.
    bool GetActionParams(GString& userName, GString& password, GBuffer& action) const;
    // The encoded request; false and an empty output on failure.
    bool GetEncodedParameter(GBuffer& encoded) const;
    // Replaces the parameters by those of the encoded request; false on
    // failure, with the parameters cleared. Text that decodes but is not in
    // the dictionary form gives true with what the reader took.
    bool SetEncodedParameter(const GBuffer& encoded);

    // Answer side.
    // Clears the answer and starts it with the verdict and the action.
    void CreateAnswer(bool validLogin, const GBuffer& action);
    void AppendAnswer(const GString& key, const GString& value);
    // Appends every pair when the tables have the same count, else nothing.
    void AppendAnswer(const GTable<GString>& keys, const GTable<GString>& values);
    // The verdict and the action when the answer starts with both; otherwise
    // false, with false and an empty action.
    bool GetAnswer(bool& validLogin, GBuffer& action) const;
    // The third pair when the answer has exactly three; otherwise false and
    // both cleared.
    bool GetAnswer(GString& key, GString& value) const;
    // The pairs from the third on (as many as the shorter table allows).
    bool GetAnswer(GTable<GString>& keys, GTable<GString>& values) const;
    // The pairs from the third on; a key met twice empties the dictionary and
    // gives false.
    bool GetAnswer(GDict<GString, GString>& answer) const;
    bool GetEncodedAnswer(GBuffer& encoded) const;
    // As SetEncodedParameter; a failure leaves both tables empty.
    bool SetEncodedAnswer(const GBuffer& encoded);

private:
    GDict<GBuffer, GString> mParameters;
    GTable<GString> mKeys;
    GTable<GString> mValues;
};
