// Names cut to the limits of a name: whole characters within both the
// UTF-16 units and the bytes of the file system's encoding.
#include <gtest/gtest.h>

#include <QFile>

#include "GBQCFileName.h"

namespace {

TEST(GBQCFileName, ANameIsCutToWholeCharactersWithinUnitsAndBytes)
{
    const QString wen(QChar(0x6587));                                // 3 bytes, 1 unit
    const QString grin = QString::fromUcs4(U"\U0001F600", 1);        // 4 bytes, 2 units
    const struct {
        QString name;
        int limit;
        QString expected;
    } cases[] = {
        {"short.txt", 100, "short.txt"},
        {QString(300, u'a'), 255, QString(255, u'a')},
        {wen.repeated(90), 255, wen.repeated(85)},           // 255 bytes
        {wen.repeated(90), 100, wen.repeated(33)},           // 99 bytes; a 34th would be 102
        {"ab" + grin + "c", 4, "ab"},                        // the pair would need 6 bytes
        {"ab" + grin + "c", 6, "ab" + grin},
        {"a" + grin, 2, "a"},                                // never half a pair
        {grin.repeated(70), 255, grin.repeated(63)},         // 252 bytes, 126 units
        {QString(), 10, QString()},
    };
    ASSERT_EQ(QFile::encodeName(wen).size(), 3) << "the tests' file names are UTF-8";
    for (const auto& c : cases) {
        const QString cut = GBQCFileName::leftWithin(c.name, c.limit);
        EXPECT_EQ(cut, c.expected) << c.name.toStdString() << " within " << c.limit;
        EXPECT_LE(QFile::encodeName(cut).size(), c.limit);
        EXPECT_LE(cut.size(), c.limit);
    }
}

}  // namespace
