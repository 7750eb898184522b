/*
 * Builds a localized message from a base string ID or a literal text, plus typed arguments that
 * fill the text's parameters when it is rendered for a language. String, path and nested-message
 * arguments are heap copies that the message owns. Copy, CopyArgument and CleanUpSubstituteData
 * create and free them, and assignment copies and then swaps. GetReadableString looks up the base
 * text in GStringPool, renders each argument in the same language, and falls back to enUS when the
 * user's language lacks a string. Equality and hashing go by each argument's kind and value.
 */
#include "GLngString.h"

#include <cstring>
#include <utility>

#include "GPathName.h"
#include "GStringPool.h"
#include "GUnitSupport.h"

namespace {

// Lengths show in the user's default unit, read when the message is shown.
GString FormatMeasurement(double points)
{
    return GUnitSupport::FormatValueWithUnit(points, 4);
}

}  // namespace

// An ID of 0 means the message uses mText instead of a pooled string.
GLngString::GLngString() : mBaseStringID(0) {}

GLngString::GLngString(int32_t id) : mBaseStringID(id) {}

GLngString::GLngString(const GString& text) : mBaseStringID(0), mText(text) {}

GLngString::GLngString(const GLngString& other) : mBaseStringID(0)
{
    try {
        Copy(other);
    } catch (...) {
        CleanUpSubstituteData();  // no destructor runs for a failed constructor
        throw;
    }
}

GLngString& GLngString::operator=(const GLngString& other)
{
    // Copy first: other may be one of this message's own arguments.
    if (this != &other) {
        // The old contents end up in copy and are freed when it goes out of scope.
        GLngString copy(other);
        Swap(copy);
    }
    return *this;
}

GLngString::~GLngString()
{
    CleanUpSubstituteData();
}

void GLngString::Swap(GLngString& other)
{
    std::swap(mBaseStringID, other.mBaseStringID);
    GString text(mText);
    mText = other.mText;
    other.mText = text;
    // Arguments are plain records: exchanging the tables' contents moves the
    // ownership of what they point to.
    GTable<Argument> arguments(mArguments);
    mArguments = other.mArguments;
    other.mArguments = arguments;
}

void GLngString::Copy(const GLngString& other)
{
    mBaseStringID = other.mBaseStringID;
    mText = other.mText;
    for (int32_t i = 0; i < other.mArguments.GetCount(); ++i) {
        // The slot first, holding nothing to release, so that a failing
        // allocation leaves no copy without an owner.
        Argument& slot = mArguments.Append(Argument{cInt32, {0}});
        // If CopyArgument throws, the slot still holds a plain integer, so cleanup deletes nothing
        // twice.
        slot = CopyArgument(other.mArguments[i]);
    }
}

void GLngString::CleanUpSubstituteData()
{
    // Only the three pointer kinds own memory; integers and measurements need nothing freed.
    for (int32_t i = mArguments.GetCount() - 1; i >= 0; --i) {
        const Argument& argument = mArguments[i];
        if (argument.kind == cString)
            delete argument.text;
        else if (argument.kind == cPathName)
            delete argument.path;
        else if (argument.kind == cLngString)
            delete argument.message;
    }
    mArguments.RemoveAll();
}

GLngString::Argument GLngString::CopyArgument(const Argument& argument)
{
    // The copy first shares the pointer, which is then replaced by a new copy of what it points
    // to.
    Argument copy = argument;
    if (argument.kind == cString)
        copy.text = new GString(*argument.text);
    else if (argument.kind == cPathName)
        copy.path = new GPathName(*argument.path);
    else if (argument.kind == cLngString)
        copy.message = new GLngString(*argument.message);
    return copy;
}

void GLngString::AddStringID(int32_t id)
{
    Argument argument{cStringID, {0}};
    argument.integer = id;
    mArguments.Append(argument);
}

void GLngString::AddInt32(int32_t value)
{
    Argument argument{cInt32, {0}};
    argument.integer = value;
    mArguments.Append(argument);
}

void GLngString::AddString(const GString& text)
{
    // The kind becomes cString only after new succeeds, so a failed allocation leaves an extra
    // integer argument with nothing to delete.
    Argument& slot = mArguments.Append(Argument{cInt32, {0}});
    slot.text = new GString(text);
    slot.kind = cString;
}

void GLngString::AddPathName(const GPathName& path)
{
    Argument& slot = mArguments.Append(Argument{cInt32, {0}});
    slot.path = new GPathName(path);
    slot.kind = cPathName;
}

void GLngString::AddLngString(const GLngString& message)
{
    Argument& slot = mArguments.Append(Argument{cInt32, {0}});
    slot.message = new GLngString(message);
    slot.kind = cLngString;
}

void GLngString::AddMeasurement(double points)
{
    Argument argument{cMeasurement, {0}};
    argument.measurement = points;
    mArguments.Append(argument);
}

bool GLngString::IsEmpty() const
{
    // Arguments are ignored, so a message that holds only arguments counts as empty.
    return mBaseStringID == 0 && mText.IsEmpty();
}

int32_t GLngString::GetBaseStringID() const
{
    // Without its own ID, the result is the first nonzero ID found among string-ID arguments and,
    // recursively, nested messages; for example, a text message with arguments int 5 and a nested
    // message with ID 1200 gives 1200.
    if (mBaseStringID != 0)
        return mBaseStringID;
    for (int32_t i = 0; i < mArguments.GetCount(); ++i) {
        const Argument& argument = mArguments[i];
        const int32_t id = argument.kind == cStringID    ? argument.integer
                           : argument.kind == cLngString ? argument.message->GetBaseStringID()
                                                         : 0;
        if (id != 0)
            return id;
    }
    return 0;
}

bool GLngString::RenderArgument(const Argument& argument, const GString& language, GString& out) const
{
    switch (argument.kind) {
    case cStringID:
        out = GStringPool::GetString(language, argument.integer);
        return true;
    case cInt32:
        out = GString(argument.integer);
        return true;
    case cString:
        out = *argument.text;
        return true;
    case cPathName:
        out = argument.path->GetCrossPlatformString();
        return true;
    case cLngString:
        // Only a nested message can fail, when its own base string is missing in this language.
        return argument.message->GetReadableString(language, out);
    case cMeasurement:
        out = FormatMeasurement(argument.measurement);
        return true;
    // Unknown kinds render as empty text.
    default:
        out.Clear();
        return true;
    }
}

bool GLngString::GetReadableString(const GString& language, GString& out) const
{
    GString text;
    if (mBaseStringID != 0) {
        // A string missing in this language fails the whole render, so the caller can retry in
        // another language.
        if (!GStringPool::GetString(language, mBaseStringID, text)) {
            out.Clear();
            return false;
        }
    } else {
        text = mText;
    }
    const int32_t n = mArguments.GetCount();
    // Every argument is rendered first; params then points at the results in order, and
    // SubstituteParams puts them into the text.
    if (n > 0) {
        GTable<GString> values;
        values.SetAllocation(n);
        for (int32_t i = 0; i < n; ++i) {
            GString& value = values.Append(GString());
            if (!RenderArgument(mArguments[i], language, value)) {
                out.Clear();
                return false;
            }
        }
        GTable<const GString*> params;
        params.SetAllocation(n);
        for (int32_t i = 0; i < n; ++i)
            params.Append(&values[i]);
        text.SubstituteParams(params);
    }
    out = text;
    return true;
}

void GLngString::GetReadableString(GString& out) const
{
    GString language;
    GStringPool::GetLanguage(language);
    // On failure the render is retried in enUS; if that also fails, out is left empty.
    if (!GetReadableString(language, out))
        GetReadableString(GString("enUS"), out);
}

GString GLngString::GetReadableString() const
{
    GString out;
    GetReadableString(out);
    return out;
}

bool GLngString::AreEqual(const Argument& a, const Argument& b)
{
    // Different kinds are never equal, even with the same number, such as string ID 5 and int32 5.
    if (a.kind != b.kind)
        return false;
    switch (a.kind) {
    case cStringID:
    case cInt32:
        return a.integer == b.integer;
    case cString:
        return *a.text == *b.text;
    case cPathName:
        return *a.path == *b.path;
    case cLngString:
        return *a.message == *b.message;
    case cMeasurement:
        return a.measurement == b.measurement;
    default:
        return true;
    }
}

bool GLngString::operator==(const GLngString& other) const
{
    // A message with an ID and one with a text never compare equal.
    if (mBaseStringID != other.mBaseStringID || mText != other.mText)
        return false;
    const int32_t n = mArguments.GetCount();
    if (n != other.mArguments.GetCount())
        return false;
    for (int32_t i = 0; i < n; ++i)
        if (!AreEqual(mArguments[i], other.mArguments[i]))
            return false;
    return true;
}

uint32_t GLngString::HashOf(const Argument& argument)
{
    switch (argument.kind) {
    case cStringID:
    case cInt32:
        return uint32_t(argument.integer);
    case cString:
        return argument.text->GetHash();
    case cPathName:
        return argument.path->GetHash();
    case cLngString:
        return argument.message->GetHash();
    case cMeasurement: {
        // +0.0 and -0.0 compare equal, so both must hash to 0.
        if (argument.measurement == 0.0)
            return 0;
        // Scaled by 2^32 over the golden ratio; the halves of the bit pattern
        // folded together.
        const double scaled = argument.measurement * 2654435769.497231;
        uint64_t bits;
        std::memcpy(&bits, &scaled, sizeof bits);
        return uint32_t(bits >> 32) ^ uint32_t(bits);
    }
    default:
        return 0;
    }
}

uint32_t GLngString::GetHash() const
{
    // The sum ignores argument order, so reordered arguments hash alike even though they compare
    // unequal.
    uint32_t hash = mText.GetHash() + uint32_t(mBaseStringID);
    for (int32_t i = 0; i < mArguments.GetCount(); ++i)
        hash += HashOf(mArguments[i]);
    return hash;
}

GLngString& GLngString::operator+=(const GLngString& other)
{
    // Since IsEmpty ignores arguments, a message with no ID and no text is replaced whole, and any
    // arguments it held are dropped.
    if (IsEmpty()) {
        *this = other;
        return *this;
    }
    if (other.IsEmpty())
        return *this;
    // Both sides go into a new "%1%2" message as nested copies; after the swap the old contents
    // are freed with joined. For example, "A" += "B" renders as "AB".
    GLngString joined{GString("%1%2")};
    joined.AddLngString(*this);
    joined.AddLngString(other);
    Swap(joined);
    return *this;
}

GLngString operator+(const GLngString& a, const GLngString& b)
{
    // Works on a copy, so neither operand changes.
    GLngString sum(a);
    sum += b;
    return sum;
}
