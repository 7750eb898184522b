#include <gtest/gtest.h>

#include "SearchWidgetBase.h"

TEST(SplitSearchString, PhrasesFirstThenWords)
{
    struct Case {
        QString text;
        QStringList expected;
    };
    const Case cases[] = {
        {QStringLiteral("red \"dark blue\" green"), {"dark blue", "red", "green"}},
        {QStringLiteral("a,b;c"), {"a", "b", "c"}},
        {QString(), {}},
        {QStringLiteral("it's \"x\""), {"it", "s", "x"}},  // both kinds of quote: no phrases
        {QStringLiteral("'one' two 'three"), {"one", "three", "two"}},  // the open tail counts
        {QStringLiteral("ab \"a\""), {"a", "b"}},  // every a leaves with the phrase
        {QStringLiteral("a \"b"), {"a", "b"}},  // one quote makes no phrase
        {QStringLiteral("\"\" x ''"), {"x"}},  // empty phrases are none
        {QStringLiteral("\"p q\" 'r s' p q"), {"p", "q", "r", "s", "p", "q"}},
        {QStringLiteral("\"p q\" p q, p"), {"p q", "p"}},  // the unquoted occurrence leaves too
    };
    for (const Case& c : cases)
        EXPECT_EQ(splitSearchString(c.text), c.expected) << c.text.toStdString();
}
