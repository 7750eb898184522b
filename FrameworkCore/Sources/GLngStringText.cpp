// The text form of messages: written and read as UTF-16 units as they stand,
// composed or not. Nothing is composed on either side, so each count is the
// number of units that follow it, and every text reads back with the units it
// had (a composed copy would be another text: the units are what strings in
// one encoding compare, and what names a file).
#include <algorithm>
#include <memory>

#include "GBuffer.h"
#include "GLngString.h"
#include "GPathName.h"
#include "GUnicodeEncoding.h"

namespace {

GUnicodeEncoding* Unicode()
{
    return GUnicodeEncoding::GetInstance();
}

// The letters of the argument kinds 1 to 6; the head uses "s" and "S" too.
const char cKindLetters[] = {'s', 'i', 'S', 'p', 'l', 'm'};

char LetterOf(int32_t kind)
{
    return kind >= 1 && kind <= 6 ? cKindLetters[kind - 1] : '?';
}

int32_t KindOf(char16_t letter)
{
    for (int32_t i = 0; i < 6; ++i)
        if (letter == char16_t(cKindLetters[i]))
            return i + 1;
    return 0;
}

void AppendASCII(GBuffer& units, const GBuffer& ascii)
{
    for (int32_t i = 0; i < ascii.GetLength(); ++i)
        units += char16_t(ascii[i]);
}

void AppendBlank(GBuffer& units)
{
    units += u' ';
}

void AppendInteger(GBuffer& units, int32_t value)
{
    AppendASCII(units, GBuffer(value));
}

// The length in units, a blank and the units.
void AppendCounted(GBuffer& units, const GBuffer& text)
{
    AppendInteger(units, text.GetLength() / 2);
    AppendBlank(units);
    units += text;
}

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// The text's UTF-16 units without composing them, as the writer counted them
// (a form kept in another encoding, a UTF-8 file, is only converted back).
GBuffer UnitsAsTheyStand(const GString& text)
{
    GString units(text);
    units.Normalize(false);
    return units.GetEncodedBuffer();
}

}  // namespace

void GLngString::WriteArgument(const Argument& argument, GBuffer& units)
{
    units += char16_t(LetterOf(argument.kind));
    AppendBlank(units);
    switch (argument.kind) {
    case cStringID:
    case cInt32:
        AppendInteger(units, argument.integer);
        break;
    case cString:
        AppendCounted(units, argument.text->GetBuffer(Unicode()));
        break;
    case cPathName:
        AppendCounted(units, argument.path->GetCrossPlatformString().GetBuffer(Unicode()));
        break;
    case cLngString: {
        GBuffer nested;
        Write(*argument.message, nested);
        AppendCounted(units, nested);
        break;
    }
    case cMeasurement: {
        GBuffer digits;
        digits.SetWithPrecision(argument.measurement, 9);
        AppendASCII(units, digits);
        break;
    }
    default:
        break;
    }
}

void GLngString::Write(const GLngString& message, GBuffer& units)
{
    if (message.mBaseStringID != 0) {
        units += u's';
        AppendBlank(units);
        AppendInteger(units, message.mBaseStringID);
    } else {
        units += u'S';
        AppendBlank(units);
        AppendCounted(units, message.mText.GetBuffer(Unicode()));
    }
    AppendBlank(units);
    AppendInteger(units, message.mArguments.GetCount());
    for (int32_t i = 0; i < message.mArguments.GetCount(); ++i) {
        AppendBlank(units);
        WriteArgument(message.mArguments[i], units);
    }
}

void GLngString::ToString(const GLngString& message, GString& out)
{
    GBuffer units;
    Write(message, units);
    out.Set(units, Unicode(), false);
}

// Reads the text form from its front, as the writer wrote it: every part is
// followed by one blank that the reader steps over without looking. Counts
// from the text are clamped to what remains, so no input makes it read past
// the end or run on.
class GLngStringReader {
public:
    explicit GLngStringReader(const GString& text)
        : mUnits(UnitsAsTheyStand(text)), mLength(mUnits.GetLength() / 2), mPos(0)
    {
    }

    static GLngString* Read(const GString& text, int32_t depth);

private:
    bool AtEnd() const { return mPos >= mLength; }
    char16_t At(int32_t i) const { return i < mLength ? mUnits.GetWordAt(i) : u'\0'; }
    void Skip(int64_t n) { mPos = int32_t(std::min<int64_t>(mLength, mPos + std::max<int64_t>(n, 0))); }
    // Units [from, to) as bytes for the number readers; other characters
    // than ASCII end every number, so they become a byte that ends it too.
    GBuffer ASCIIOf(int32_t from, int32_t to) const;

    // The letter's kind (0 when unknown); the letter and its blank go.
    int32_t ReadKind();
    // The value of the text in front, then as many units as the value's own
    // decimal text has, plus its blank, go.
    int32_t ReadInteger();
    GString ReadCounted();
    double ReadReal();
    void ReadArgument(GLngString& message, int32_t kind, int32_t depth);

    GBuffer mUnits;
    int32_t mLength;
    int32_t mPos;
};

GBuffer GLngStringReader::ASCIIOf(int32_t from, int32_t to) const
{
    GBuffer bytes;
    for (int32_t i = from; i < to; ++i) {
        const char16_t unit = At(i);
        bytes += static_cast<unsigned char>(unit < 0x80 ? unit : '?');
    }
    return bytes;
}

int32_t GLngStringReader::ReadKind()
{
    const int32_t kind = KindOf(At(mPos));
    Skip(2);
    return kind;
}

int32_t GLngStringReader::ReadInteger()
{
    // The extent of what the C library's atol would read, and no further.
    int32_t end = mPos;
    while (end < mLength && (At(end) == u' ' || (At(end) >= u'\t' && At(end) <= u'\r')))
        ++end;
    if (At(end) == u'+' || At(end) == u'-')
        ++end;
    while (IsDigit(At(end)))
        ++end;
    const int32_t value = ASCIIOf(mPos, end).GetInt32();
    Skip(int64_t(GBuffer(value).GetLength()) + 1);
    return value;
}

GString GLngStringReader::ReadCounted()
{
    const int32_t count = ReadInteger();  // before the remaining units are measured
    const int32_t n = std::min(std::max(count, 0), mLength - mPos);
    GString text(mUnits.GetPtr() + 2 * mPos, 2 * n, Unicode(), false);
    Skip(int64_t(n) + 1);
    return text;
}

double GLngStringReader::ReadReal()
{
    // The number's units: leading blanks, a sign, digits with at most one
    // point, an exponent with its sign and digits.
    int32_t end = mPos;
    while (At(end) == u' ')
        ++end;
    if (At(end) == u'+' || At(end) == u'-')
        ++end;
    bool point = false;
    while (IsDigit(At(end)) || (At(end) == u'.' && !point)) {
        point = point || At(end) == u'.';
        ++end;
    }
    if (At(end) == u'e' || At(end) == u'E') {
        ++end;
        if (At(end) == u'+' || At(end) == u'-')
            ++end;
        while (IsDigit(At(end)))
            ++end;
    }
    // The real reader takes no more than those units, or a word such as "inf"
    // or "nan" in their place: a few units beyond suffice.
    const int32_t window = std::min(mLength, end + 16);
    const double value = ASCIIOf(mPos, window).GetReal();
    Skip(int64_t(end - mPos) + 1);
    return value;
}

void GLngStringReader::ReadArgument(GLngString& message, int32_t kind, int32_t depth)
{
    switch (kind) {
    case GLngString::cStringID:
        message.AddStringID(ReadInteger());
        break;
    case GLngString::cInt32:
        message.AddInt32(ReadInteger());
        break;
    case GLngString::cString:
        message.AddString(ReadCounted());
        break;
    case GLngString::cPathName: {
        GPathName path;
        path.SetCrossPlatformString(ReadCounted());
        message.AddPathName(path);
        break;
    }
    case GLngString::cLngString: {
        const GString nested = ReadCounted();
        if (depth + 1 >= GLngString::cMaxNesting) {
            message.AddLngString(GLngString());
            break;
        }
        // The nested message goes into the argument as it is, without a copy.
        std::unique_ptr<GLngString> inner(Read(nested, depth + 1));
        GLngString::Argument& slot = message.mArguments.Append(GLngString::Argument{GLngString::cInt32, {0}});
        slot.message = inner.release();
        slot.kind = GLngString::cLngString;
        break;
    }
    case GLngString::cMeasurement:
        message.AddMeasurement(ReadReal());
        break;
    default:
        break;  // an unknown letter has no value
    }
}

GLngString* GLngStringReader::Read(const GString& text, int32_t depth)
{
    std::unique_ptr<GLngString> message(new GLngString);
    if (text.IsEmpty())
        return message.release();
    GLngStringReader reader(text);
    const int32_t head = reader.ReadKind();
    if (head == GLngString::cStringID)
        message->mBaseStringID = reader.ReadInteger();
    else if (head == GLngString::cString)
        message->mText = reader.ReadCounted();
    else
        return message.release();
    const int32_t count = reader.ReadInteger();
    // Once the text is used up every further argument would read nothing.
    for (int32_t i = 0; i < count && !reader.AtEnd(); ++i)
        reader.ReadArgument(*message, reader.ReadKind(), depth);
    return message.release();
}

GLngString* GLngString::FromString(const GString& text)
{
    return GLngStringReader::Read(text, 0);
}
