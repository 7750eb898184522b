#pragma once
#include <cstdint>

#include "GRelocatable.h"
#include "GString.h"
#include "GTable.h"

class GPathName;

// A message kept in language-neutral form and turned into text only when it is
// shown: a string id (or, for text that needs no translation, a plain text)
// and typed arguments that fill its placeholders "%1", "%2", ... Rendering
// looks the id up in the string pool for the language asked for and renders
// every argument in that same language, so a message built while one language
// is current shows in the language current when it is displayed.
//
// A plain value: copies are deep, and it compares, hashes and joins. ToString
// and FromString give it a text form.
class GLngString {
public:
    GLngString();
    explicit GLngString(int32_t id);
    explicit GLngString(const GString& text);
    GLngString(const GLngString& other);
    GLngString& operator=(const GLngString& other);
    ~GLngString();

    // Arguments, in the order of their placeholders.
    // The text of a string id in the rendering language; empty when that
    // language lacks it (the message still renders).
    void AddStringID(int32_t id);
    void AddInt32(int32_t value);
    void AddString(const GString& text);
    // Rendered as the path's cross-platform text.
    void AddPathName(const GPathName& path);
    // Rendered in the same language; when it fails the whole message fails.
    void AddLngString(const GLngString& message);
    // A length in points, shown in the default unit current at rendering.
    void AddMeasurement(double points);

    // No id and no plain text; the arguments do not count.
    bool IsEmpty() const;
    bool IsTranslatable() const { return mBaseStringID != 0; }
    // The id, or else the first id of the arguments in order (a string-id
    // argument's, or a nested message's own); 0 when there is none.
    int32_t GetBaseStringID() const;

    // Renders in one language: false with out cleared when the language's
    // table lacks the id or a nested message fails there.
    bool GetReadableString(const GString& language, GString& out) const;
    // Renders in the current language, or in "enUS" when that fails (then an
    // empty text when English fails too).
    void GetReadableString(GString& out) const;
    GString GetReadableString() const;

    bool operator==(const GLngString& other) const;
    bool operator!=(const GLngString& other) const { return !(*this == other); }
    uint32_t GetHash() const;

    // Joins: an empty side gives the other; otherwise the two messages render
    // one after the other, each in the rendering language.
    GLngString& operator+=(const GLngString& other);

    // The text form, with counted texts and blanks between the parts:
    // "s <id>" or "S <length> <text>", the argument count, then per argument
    // its letter and value ("s 40010 1 p 4 C:/a"). Lengths count UTF-16 units,
    // and texts are written and read with their units as they stand (never
    // composed), so every text reads back as it was, decomposed or not; the
    // form also reads back from another encoding it was kept in.
    static void ToString(const GLngString& message, GString& out);
    // Reads the text form; never fails: what it cannot read gives an empty
    // message or missing arguments. Counts are clamped to the text that
    // remains and nesting is limited. The caller deletes the result.
    static GLngString* FromString(const GString& text);

    // Nested messages deeper than this read back as empty messages.
    enum : int32_t { cMaxNesting = 256 };

private:
    enum Kind : int32_t {
        cStringID = 1,
        cInt32 = 2,
        cString = 3,
        cPathName = 4,
        cLngString = 5,
        cMeasurement = 6,
    };
    // One argument; the objects pointed to belong to the message.
    struct Argument {
        int32_t kind;
        union {
            int32_t integer;
            double measurement;
            GString* text;
            GPathName* path;
            GLngString* message;
        };
    };

    friend class GLngStringReader;

    // Takes other's id and text and appends copies of its arguments.
    void Copy(const GLngString& other);
    // Releases and removes every argument.
    void CleanUpSubstituteData();
    void Swap(GLngString& other);
    bool RenderArgument(const Argument& argument, const GString& language, GString& out) const;
    static Argument CopyArgument(const Argument& argument);
    static bool AreEqual(const Argument& a, const Argument& b);
    static uint32_t HashOf(const Argument& argument);
    static void WriteArgument(const Argument& argument, GBuffer& units);
    static void Write(const GLngString& message, GBuffer& units);

    int32_t mBaseStringID;
    GString mText;
    GTable<Argument> mArguments;
};

GLngString operator+(const GLngString& a, const GLngString& b);

G_DECLARE_RELOCATABLE(GLngString);
