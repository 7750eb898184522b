// Language folders: installed languages and their names from translation
// files lrelease made from the .ts files kept here, the start language, the
// documentation fallback, the start-language file and translation.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTranslator>

#include "FileHandlerTestSupport.h"
#include "GBQCLangSupport.h"
#include "GBQCSystem.h"

using FileHandlerTests::ReadFile;
using FileHandlerTests::Work;
using FileHandlerTests::WriteFile;

namespace {

QString Qm(const QString& code)
{
    return QString::fromUtf8(TRANSLATIONS_DIR) + "/Common_" + code + ".qm";
}

// Installs a language below `root`: its "Strings" folder, with the Common
// file lrelease made for `qmCode` when given.
void Install(const QString& root, const QString& code, const QString& qmCode)
{
    const QString strings = root + "/" + code + "/Strings";
    ASSERT_TRUE(QDir().mkpath(strings));
    if (!qmCode.isEmpty()) {
        ASSERT_TRUE(QFile::copy(Qm(qmCode), strings + "/Common_" + code + ".qm"));
    }
}

QSet<QString> AsSet(const QStringList& list)
{
    return QSet<QString>(list.begin(), list.end());
}

// deDE and enUS with their names, enUS's documentation holding manual.pdf.
QString StandardRoot()
{
    const QString root = Work("languages");
    Install(root, "deDE", "deDE");
    Install(root, "enUS", "enUS");
    WriteFile(root + "/enUS/Docs/manual.pdf", "en");
    QDir().mkpath(root + "/deDE/Docs");
    return root;
}

TEST(GBQCLangSupport, RequestedLanguageNotInstalled)
{
    const QString root = StandardRoot();
    QString chosen;
    GBQCLangSupport::initialize("P", "V", "English", false, "frFR", chosen, root);
    EXPECT_EQ(chosen, "English");
    EXPECT_EQ(GBQCLangSupport::GetDocumentationDir(), QDir(root + "/enUS/Docs"));

    // Nothing requested: the default name's language.
    GBQCLangSupport::initialize("P", "V", "Deutsch", false, "", chosen, root);
    EXPECT_EQ(chosen, "Deutsch");
    EXPECT_EQ(GBQCLangSupport::GetDocumentationDir(), QDir(root + "/deDE/Docs"));

    // An unknown default name: enUS, and the name as given.
    GBQCLangSupport::initialize("P", "V", "Klingon", false, "DEDE", chosen, root);
    EXPECT_EQ(chosen, "Klingon");
    EXPECT_EQ(GBQCLangSupport::GetDocumentationDir(), QDir(root + "/enUS/Docs"));
}

TEST(GBQCLangSupport, RequestedLanguageInstalled)
{
    const QString root = StandardRoot();
    QString chosen;
    GBQCLangSupport::initialize("P", "V", "English", false, "deDE", chosen, root);
    EXPECT_EQ(chosen, "Deutsch");
    EXPECT_EQ(GBQCLangSupport::GetDocumentationDir(), QDir(root + "/deDE/Docs"));
    EXPECT_EQ(GBQCLangSupport::GetLanguageDir("deDE"), QDir(root + "/deDE/Strings"));
}

TEST(GBQCLangSupport, NamesAndCodes)
{
    const QString root = StandardRoot();
    Install(root, "xxXX", "");
    QDir().mkpath(root + "/noStrings/Docs");
    WriteFile(root + "/file", "not a language");
    QString chosen;
    GBQCLangSupport::initialize("P", "V", "English", false, "", chosen, root);

    EXPECT_EQ(AsSet(GBQCLangSupport::getAvailableLanguageCodes()),
              QSet<QString>({"deDE", "enUS", "xxXX"}));
    EXPECT_EQ(AsSet(GBQCLangSupport::getAvailableLanguages()), QSet<QString>({"Deutsch", "English"}));
    EXPECT_EQ(GBQCLangSupport::getLanguageFromCode("deDE"), "Deutsch");
    EXPECT_EQ(GBQCLangSupport::getLanguageFromCode("xxXX"), "English");
    EXPECT_EQ(GBQCLangSupport::getLanguageFromCode("frFR"), "English");
    EXPECT_EQ(GBQCLangSupport::getCodeFromLanguage("Deutsch"), "deDE");
    EXPECT_EQ(GBQCLangSupport::getCodeFromLanguage("deutsch"), "enUS");
    EXPECT_EQ(GBQCLangSupport::getCodeFromLanguage("English"), "enUS");

    // With a Common file that leaves the name untranslated the code stands in.
    Install(root, "xxXX", "xxXX");
    EXPECT_EQ(AsSet(GBQCLangSupport::getAvailableLanguages()),
              QSet<QString>({"Deutsch", "English", "xxXX"}));
    EXPECT_EQ(GBQCLangSupport::getLanguageFromCode("xxXX"), "English");
    EXPECT_EQ(GBQCLangSupport::getCodeFromLanguage("xxXX"), "enUS");
}

TEST(GBQCLangSupport, AnyCommonFileNamesItsLanguage)
{
    const QString root = Work("languages");
    Install(root, "deAT", "");
    ASSERT_TRUE(QFile::copy(Qm("deDE"), root + "/deAT/Strings/Common_shared.qm"));
    QString chosen;
    GBQCLangSupport::initialize("P", "V", "English", false, "deAT", chosen, root);
    EXPECT_EQ(chosen, "Deutsch");
    // Listing and code look-up take only "Common_" + code + ".qm".
    EXPECT_EQ(GBQCLangSupport::getAvailableLanguages(), QStringList({"English"}));
    EXPECT_EQ(GBQCLangSupport::getCodeFromLanguage("Deutsch"), "enUS");
}

TEST(GBQCLangSupport, NoRootAtAll)
{
    QString chosen;
    GBQCLangSupport::initialize("P", "V", "English", false, "deDE", chosen, Work("nothing here"));
    EXPECT_EQ(chosen, "English");
    EXPECT_EQ(GBQCLangSupport::getAvailableLanguages(), QStringList({"English"}));
    EXPECT_TRUE(GBQCLangSupport::getAvailableLanguageCodes().isEmpty());
    EXPECT_EQ(GBQCLangSupport::getCodeFromLanguage("Deutsch"), "enUS");
    EXPECT_EQ(GBQCLangSupport::GetDocumentation("manual.pdf").filePath(),
              Work("nothing here") + "/enUS/Docs/manual.pdf");
}

TEST(GBQCLangSupport, DocumentationFallsBackToEnglish)
{
    const QString root = StandardRoot();
    WriteFile(root + "/deDE/Docs/both.pdf", "de");
    WriteFile(root + "/enUS/Docs/both.pdf", "en");
    // Documentation of a language after enUS in the listing does not count.
    WriteFile(root + "/zzZZ/Docs/manual.pdf", "zz");
    QString chosen;
    GBQCLangSupport::initialize("P", "V", "English", false, "deDE", chosen, root);

    EXPECT_EQ(GBQCLangSupport::GetDocumentation("manual.pdf").absoluteFilePath(),
              root + "/enUS/Docs/manual.pdf");
    EXPECT_EQ(ReadFile(GBQCLangSupport::GetDocumentation("both.pdf").absoluteFilePath()), "de");
    const QFileInfo missing = GBQCLangSupport::GetDocumentation("missing.pdf");
    EXPECT_FALSE(missing.exists());
    EXPECT_EQ(missing.absoluteFilePath(), root + "/enUS/Docs/missing.pdf");
}

TEST(GBQCLangSupport, DocumentationFallbackWithoutEnglishDocs)
{
    const QString root = Work("languages");
    Install(root, "deDE", "deDE");
    Install(root, "enUS", "enUS");
    WriteFile(root + "/aaAA/Docs/a.pdf", "a");
    WriteFile(root + "/bbBB/Docs/b.pdf", "b");
    WriteFile(root + "/zzZZ/Docs/z.pdf", "z");
    QString chosen;
    GBQCLangSupport::initialize("P", "V", "English", false, "deDE", chosen, root);
    // The last language before enUS with documentation.
    EXPECT_EQ(GBQCLangSupport::GetDocumentation("b.pdf").absoluteFilePath(), root + "/bbBB/Docs/b.pdf");
    EXPECT_FALSE(GBQCLangSupport::GetDocumentation("z.pdf").exists());

    // Without any documentation the fallback is the current language's.
    const QString bare = Work("bare");
    Install(bare, "deDE", "deDE");
    GBQCLangSupport::initialize("P", "V", "English", false, "deDE", chosen, bare);
    EXPECT_EQ(GBQCLangSupport::GetDocumentation("x.pdf").absoluteFilePath(), bare + "/deDE/Docs/x.pdf");
}

TEST(GBQCLangSupport, RootChoices)
{
    const QString data = QDir(GBQCSystem::GetCommonAppDataPath()).canonicalPath();
    ASSERT_FALSE(data.isEmpty());
    Install(data + "/Quorvel/Tools/7.0", "deDE", "deDE");
    QString chosen;
    GBQCLangSupport::initialize("Tools", "7.0", "English", false, "deDE", chosen, QString());
    EXPECT_EQ(chosen, "Deutsch");
    EXPECT_EQ(GBQCLangSupport::GetLanguageDir("deDE").path(), data + "/Quorvel/Tools/7.0/deDE/Strings");

    // The application's own folder wins over an explicit root.
    GBQCLangSupport::initialize("Tools", "7.0", "English", true, "deDE", chosen, Work("explicit"));
    EXPECT_EQ(chosen, "English");
    EXPECT_EQ(GBQCLangSupport::GetLanguageDir("enUS").path(),
              QCoreApplication::applicationDirPath() + "/Customization/Translations/enUS/Strings");
}

QString StartFile(const QString& product)
{
    return GBQCSystem::GetCommonAppDataPath() + "/Quorvel Prefs Folder/PravelStartLanguage/" +
           product + ".txt";
}

TEST(GBQCLangSupport, StartLanguageIsTakenOnce)
{
    WriteFile(StartFile("Pravel"), "deDE\r\n");
    EXPECT_EQ(GBQCLangSupport::readStartupLanguage("Pravel"), "deDE");
    EXPECT_TRUE(QFileInfo::exists(StartFile("Pravel")));
    EXPECT_EQ(QFileInfo(StartFile("Pravel")).size(), 0);
    EXPECT_TRUE(GBQCLangSupport::readStartupLanguage("Pravel").isNull());
    EXPECT_TRUE(GBQCLangSupport::readStartupLanguage("Other").isNull());
    EXPECT_FALSE(QFileInfo::exists(StartFile("Other")));

    WriteFile(StartFile("Zero"), QByteArray("fr\nFR\0ignored\n", 15));
    EXPECT_EQ(GBQCLangSupport::readStartupLanguage("Zero"), "frFR");
}

TEST(GBQCLangSupport, TranslateThroughInstalledTranslators)
{
    QTranslator german;
    ASSERT_TRUE(german.load(Qm("deDE")));
    QCoreApplication::installTranslator(&german);
    EXPECT_EQ(GBQCLangSupport::Translate("ExportDialog", "Send the document\r\nto the print workflow"),
              "Das Dokument\nan den Druckablauf senden");
    EXPECT_EQ(GBQCLangSupport::Translate("ExportDialog", "%n page(s)", 1), "1 Seite");
    EXPECT_EQ(GBQCLangSupport::Translate("ExportDialog", "%n page(s)", 3), "3 Seiten");
    EXPECT_EQ(GBQCLangSupport::Translate("OtherContext", "Send the document\r\nto the print workflow"),
              "Send the document\nto the print workflow");
    QCoreApplication::removeTranslator(&german);
    EXPECT_EQ(GBQCLangSupport::Translate("ExportDialog", "%n page(s)", 3), "3 page(s)");
}

}  // namespace
