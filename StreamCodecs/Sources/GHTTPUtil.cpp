#include "GHTTPUtil.h"

#include <algorithm>

#include "GASCIIEncoding.h"
#include "GBin2TextStream.h"
#include "GBufferedInStreamDecorator.h"
#include "GDictIterator.h"
#include "GDictTextForm.h"
#include "GException.h"
#include "GFlateDecode.h"
#include "GFlateEncode.h"
#include "GHexDecode.h"
#include "GHexEncode.h"
#include "GMemoryInStream.h"
#include "GMemoryOutStream.h"
#include "GPreferences.h"
#include "GSimpleException.h"
#include "GStreamSupport.h"
#include "GText2BinStream.h"
#include "GUnicodeEncoding.h"

int64_t GHTTPUtil::sDecodedTextLimit = 16 * 1024 * 1024;

namespace {

const char* const cUserName = "username";
const char* const cPassword = "password";
const char* const cAction = "action";
const char* const cLanguage = "language";
const char* const cValidLogin = "validlogin";
const int32_t cInvalidDataToDecode = 2452;

// Passes its source through until more than the limit has come, then throws:
// the payload's decoding never holds more inflated text than that.
class GSizeLimitedInStream : public GInStream {
public:
    GSizeLimitedInStream(GInStream& source, int64_t limit) : mSource(source), mLimit(limit), mDelivered(0) {}

    GInStream* CreateClone() const override { return nullptr; }
    int32_t Read(GBuffer& out, int32_t max) override
    {
        const int32_t got = mSource.Read(out, max);
        if (got > 0) {
            mDelivered += got;
            if (mDelivered > mLimit) {
                out.Clear();
                throw GSimpleException(cInvalidDataToDecode);
            }
        }
        return got;
    }
    void Reset() override
    {
        mSource.Reset();
        mDelivered = 0;
    }

private:
    GInStream& mSource;
    int64_t mLimit;
    int64_t mDelivered;
};

GString AsciiText(const GBuffer& bytes)
{
    return GString(bytes, GASCIIEncoding::GetInstance(), true);
}

GBuffer AsciiBytes(const GString& text)
{
    return text.GetBuffer(GASCIIEncoding::GetInstance());
}

// Text written in UTF-16 (with its byte-order mark), deflated at level 9 and
// hex-encoded without the end marker.
template <class WriteText>
bool Encode(GBuffer& encoded, WriteText writeText)
{
    encoded.Clear();
    try {
        GBuffer text;
        {
            GMemoryOutStream target(text);
            GText2BinStream out(target, GUnicodeEncoding::GetInstance());
            writeText(out);
        }
        GMemoryInStream source(text);
        GFlateEncode flate(source, 9);
        GHexEncode hex(flate, false);
        GMemoryOutStream result(encoded);
        GStreamSupport::CopyStream(hex, result);
        return true;
    } catch (const GException&) {
        encoded.Clear();
        return false;
    }
}

// Hexadecimal, inflated, and read as text of the encoding its byte-order
// mark names. The readers' own verdict is not used.
template <class ReadText>
bool Decode(const GBuffer& encoded, ReadText readText)
{
    try {
        GMemoryInStream source(encoded);
        GHexDecode hex(source);
        GFlateDecode flate(hex);
        GSizeLimitedInStream limited(flate, GHTTPUtil::sDecodedTextLimit);
        GBufferedInStreamDecorator buffered(limited, 1024);
        GBin2TextStream in(buffered, nullptr);
        readText(in);
        return true;
    } catch (const GException&) {
        return false;
    }
}

}  // namespace

GHTTPUtil::GHTTPUtil() = default;

GHTTPUtil::~GHTTPUtil() = default;

void GHTTPUtil::CreateAction(const GString& userName, const GString& password, const GBuffer& action)
{
    mParameters.Set(GBuffer(cUserName), userName);
    mParameters.Set(GBuffer(cPassword), password);
    mParameters.Set(GBuffer(cAction), AsciiText(action));
}

void GHTTPUtil::SetLanguage(const GString& language)
{
    mParameters.Set(GBuffer(cLanguage), language);
}

void GHTTPUtil::SetParameter(const GBuffer& key, const GString& value)
{
    mParameters.Set(key, value);
}

void GHTTPUtil::SetParameters(const GDict<GBuffer, GString>& parameters)
{
    GDictIterator<GBuffer, GString> entries(parameters);
    GBuffer key;
    GString value;
    while (entries.GetNext(key, value))
        mParameters.Set(key, value);
}

bool GHTTPUtil::GetParameter(const GBuffer& key, GString& value) const
{
    const GString* found = mParameters.Lookup(key);
    if (!found) {
        value = GString();
        return false;
    }
    value = *found;
    return true;
}

bool GHTTPUtil::GetActionParams(GString& userName, GString& password, GBuffer& action) const
{
    GString actionText;
    const bool all = GetParameter(GBuffer(cUserName), userName) && GetParameter(GBuffer(cPassword), password) &&
                     GetParameter(GBuffer(cAction), actionText);
    action = AsciiBytes(actionText);
    return all;
}

bool GHTTPUtil::GetEncodedParameter(GBuffer& encoded) const
{
    return Encode(encoded, [this](GText2BinStream& out) { GDictTextForm::WriteToStream(mParameters, out); });
}

bool GHTTPUtil::SetEncodedParameter(const GBuffer& encoded)
{
    mParameters.RemoveAll();
    const bool ok = Decode(encoded, [this](GBin2TextStream& in) { GDictTextForm::ReadFromStream(mParameters, in); });
    if (!ok)
        mParameters.RemoveAll();
    return ok;
}

void GHTTPUtil::CreateAnswer(bool validLogin, const GBuffer& action)
{
    mKeys.RemoveAll();
    mValues.RemoveAll();
    AppendAnswer(GString(cValidLogin), GString(validLogin ? "true" : "false"));
    AppendAnswer(GString(cAction), AsciiText(action));
}

void GHTTPUtil::AppendAnswer(const GString& key, const GString& value)
{
    mKeys.Append(key);
    mValues.Append(value);
}

void GHTTPUtil::AppendAnswer(const GTable<GString>& keys, const GTable<GString>& values)
{
    if (keys.GetCount() != values.GetCount())
        return;
    for (int32_t i = 0; i < keys.GetCount(); ++i)
        AppendAnswer(keys[i], values[i]);
}

bool GHTTPUtil::GetAnswer(bool& validLogin, GBuffer& action) const
{
    if (mKeys.GetCount() > 1 && mValues.GetCount() > 1 && mKeys[0] == GString(cValidLogin) &&
        mKeys[1] == GString(cAction)) {
        validLogin = IsTrueString(mValues[0]);
        action = AsciiBytes(mValues[1]);
        return true;
    }
    validLogin = false;
    action.Clear();
    return false;
}

bool GHTTPUtil::GetAnswer(GString& key, GString& value) const
{
    if (mKeys.GetCount() == 3 && mValues.GetCount() == 3) {
        key = mKeys[2];
        value = mValues[2];
        return true;
    }
    key = GString();
    value = GString();
    return false;
}

bool GHTTPUtil::GetAnswer(GTable<GString>& keys, GTable<GString>& values) const
{
    keys.RemoveAll();
    values.RemoveAll();
    const int32_t n = std::min(mKeys.GetCount(), mValues.GetCount());
    for (int32_t i = 2; i < n; ++i) {
        keys.Append(mKeys[i]);
        values.Append(mValues[i]);
    }
    return true;
}

bool GHTTPUtil::GetAnswer(GDict<GString, GString>& answer) const
{
    answer.RemoveAll();
    const int32_t n = std::min(mKeys.GetCount(), mValues.GetCount());
    for (int32_t i = 2; i < n; ++i) {
        if (answer.Lookup(mKeys[i])) {
            answer.RemoveAll();
            return false;
        }
        answer.Set(mKeys[i], mValues[i]);
    }
    return true;
}

bool GHTTPUtil::GetEncodedAnswer(GBuffer& encoded) const
{
    return Encode(encoded, [this](GText2BinStream& out) {
        GDictTextForm::WriteToStream(mKeys, out);
        GDictTextForm::WriteToStream(mValues, out);
    });
}

bool GHTTPUtil::SetEncodedAnswer(const GBuffer& encoded)
{
    mKeys.RemoveAll();
    mValues.RemoveAll();
    const bool ok = Decode(encoded, [this](GBin2TextStream& in) {
        GDictTextForm::ReadFromStream(mKeys, in);
        GDictTextForm::ReadFromStream(mValues, in);
    });
    if (!ok) {
        mKeys.RemoveAll();
        mValues.RemoveAll();
    }
    return ok;
}
