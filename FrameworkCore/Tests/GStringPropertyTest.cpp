// Properties over many generated texts, each held in every encoding that can
// hold it: equal strings hash alike; strings in different encodings are equal
// when their composed UTF-16 forms are (Unicode text taken as it is), strings
// in one encoding object when their bytes are; the order is a strict total
// order of those forms.
#include <random>

#include "StringTestSupport.h"

namespace {

using GStringPropertyTest = StringsTest;

// Characters to build texts from; each encoding below holds a part of them.
const char16_t cAlphabet[] = {
    u'a', u'b', u'Z', u'0', u' ', u'%', u'\u00E9', u'\u00FC', u'\u00DF', u'\u20AC',
    u'\u3042', u'\u65E5', u'\u0100', u'e', u'\u0301', u'\u0308', u'o',
};

std::u16string RandomText(std::mt19937& random)
{
    std::uniform_int_distribution<int> length(0, 6);
    std::uniform_int_distribution<size_t> pick(0, sizeof cAlphabet / sizeof cAlphabet[0] - 1);
    std::u16string text;
    for (int n = length(random); n > 0; --n)
        text += cAlphabet[pick(random)];
    return text;
}

struct Sample {
    GString text;
    std::string description;
    std::u16string source;
};

bool HasCombiningMarks(const std::u16string& text)
{
    return text.find_first_of(u"\u0301\u0308") != std::u16string::npos;
}

// The text in every encoding that holds it exactly, as strings kept in that
// encoding, and in the Unicode encoding composed and as it is.
void AddRepresentations(const std::u16string& text, std::vector<Sample>& samples)
{
    samples.push_back({UnicodeString(text, true), "Unicode composed", text});
    samples.push_back({UnicodeString(text, false), "Unicode as it is", text});
    const GString unicode = UnicodeString(text, false);
    const GEncoding* encodings[] = {
        GASCIIEncoding::GetInstance(),       GWinAnsiEncoding::GetInstance(),
        GMacRomanEncoding::GetInstance(),    GPDFDocEncoding::GetInstance(),
        GUTF8Encoding::GetInstance(),        GPlatformEncoding::GetInstance(),
        GShiftJISEncoding::GetInstance(),
    };
    for (const GEncoding* encoding : encodings) {
        GBuffer bytes;
        if (unicode.GetBuffer(bytes, encoding) != 1)
            continue;
        samples.push_back({GString(bytes, encoding, true), Text(encoding->GetASCIIDescription()), text});
    }
}

// What the string compares by: Unicode text as it is, any other text
// converted and composed.
std::u16string ComparedForm(const GString& text)
{
    return UnitsOf(text.GetBuffer(GUnicodeEncoding::GetInstance()));
}

std::string Describe(const Sample& sample)
{
    std::string units;
    for (char16_t unit : ComparedForm(sample.text))
        units += std::to_string(int(unit)) + " ";
    return sample.description + " [" + units + "]";
}

TEST_F(GStringPropertyTest, EqualityHashAndOrderAgreeAcrossEncodings)
{
    std::mt19937 random(20240611);
    std::vector<Sample> samples;
    for (int i = 0; i < 60; ++i)
        AddRepresentations(RandomText(random), samples);
    // Texts whose forms differ only by composition.
    AddRepresentations(u"e\u0301", samples);
    AddRepresentations(u"\u00E9", samples);
    AddRepresentations(u"", samples);

    int equalPairs = 0;
    int acrossEncodings = 0;
    for (const Sample& a : samples) {
        for (const Sample& b : samples) {
            const bool equal = a.text == b.text;
            const bool sameForm = ComparedForm(a.text) == ComparedForm(b.text);
            // One encoding object compares bytes; different ones compare forms.
            const bool sameEncoding = a.text.GetEncoding().Get() == b.text.GetEncoding().Get();
            const bool expected = sameEncoding ? a.text.GetEncodedBuffer() == b.text.GetEncodedBuffer() : sameForm;
            ASSERT_EQ(equal, expected) << Describe(a) << " vs " << Describe(b);
            ASSERT_EQ(a.text != b.text, !equal);
            // Without combining marks every form is composed already: one
            // text is equal to itself in every encoding, and to nothing else.
            if (!HasCombiningMarks(a.source) && !HasCombiningMarks(b.source)) {
                ASSERT_EQ(equal, a.source == b.source) << Describe(a) << " vs " << Describe(b);
            }
            if (equal) {
                ++equalPairs;
                if (!sameEncoding)
                    ++acrossEncodings;
                ASSERT_TRUE(sameForm) << Describe(a) << " vs " << Describe(b);
                ASSERT_EQ(a.text.GetHash(), b.text.GetHash()) << Describe(a) << " vs " << Describe(b);
            }
            // The order is that of the forms.
            const int order = (a.text < b.text) + (a.text > b.text) + (sameForm ? 1 : 0);
            ASSERT_EQ(order, 1) << Describe(a) << " vs " << Describe(b);
            ASSERT_EQ(a.text < b.text, b.text > a.text);
            ASSERT_EQ(a.text <= b.text, !(a.text > b.text));
        }
    }
    EXPECT_GT(acrossEncodings, 500) << "the samples must compare across encodings";
    EXPECT_GT(equalPairs, acrossEncodings);

    // Comparing leaves every string in its own encoding.
    for (const Sample& sample : samples)
        if (sample.description != "Unicode composed" && sample.description != "Unicode as it is") {
            EXPECT_NE(Text(sample.text.GetEncodingName()), "UnicodeEncoding") << sample.description;
        }
}

// Order is transitive over the samples, so sorting by it is well defined.
TEST_F(GStringPropertyTest, OrderIsTransitive)
{
    std::mt19937 random(7);
    std::vector<Sample> samples;
    for (int i = 0; i < 10; ++i)
        AddRepresentations(RandomText(random), samples);
    for (const Sample& a : samples)
        for (const Sample& b : samples)
            for (const Sample& c : samples)
                if (a.text < b.text && b.text < c.text) {
                    ASSERT_TRUE(a.text < c.text) << Describe(a) << " " << Describe(b) << " " << Describe(c);
                }
}

}  // namespace
