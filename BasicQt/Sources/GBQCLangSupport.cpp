#include "GBQCLangSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QSet>
#include <QTranslator>

#include "BasicQtSystem.h"
#include "GBQCEncode.h"

namespace GBQCLangSupport {

namespace {

struct LangState {
    QDir root;
    QDir documentation;
    QDir fallbackDocumentation;
    const QString fileNamePattern = QStringLiteral("Common_%1.qm");
};

LangState& State()
{
    static LangState state;
    return state;
}

const QString kEnglish = QStringLiteral("English");
const QString kEnglishCode = QStringLiteral("enUS");
const QString kStrings = QStringLiteral("Strings");
const QString kDocs = QStringLiteral("Docs");

// The language's name as its own translation file gives it; empty when the
// file does not load or does not translate it.
QString DisplayName(const QString& translationFile)
{
    QTranslator translator;
    if (!translator.load(translationFile))
        return QString();
    return translator.translate(
        "LangSupport", "language",
        "The translation string should be the name of the language in the target language, "
        "for example 'Deutsch' if we are translating to German");
}

QString Below(const QString& entry, const QString& sub)
{
    return State().root.path() + u'/' + entry + u'/' + sub;
}

// The "Common" translation file of a language entry when it has one.
bool CommonFileOf(const QString& entry, QString& file)
{
    const QDir strings(Below(entry, kStrings));
    file = strings.filePath(State().fileNamePattern.arg(entry));
    return strings.exists() && QFileInfo(file).isFile();
}

QString RootFor(const QString& firstComponent, const QString& secondComponent,
                bool applicationFolder, const QString& explicitRoot)
{
    if (applicationFolder)
        return QCoreApplication::applicationDirPath() + QStringLiteral("/Customization/Translations");
    if (!explicitRoot.isEmpty())
        return explicitRoot;
    return QDir(BasicQtSystem::GetCommonAppDataPath()).canonicalPath() +
           QStringLiteral("/Quorvel/") + firstComponent + u'/' + secondComponent;
}

// enUS's documentation when it has any, else that of the last language
// before it in the listing, else `current`.
QDir FallbackDocumentation(const QDir& current)
{
    QDir fallback = current;
    for (const QString& entry : State().root.entryList()) {
        const QFileInfo info(State().root.filePath(entry));
        if (info.isDir() && QFileInfo(Below(entry, kDocs)).isDir())
            fallback = QDir(Below(entry, kDocs));
        if (entry == kEnglishCode)
            break;
    }
    return fallback;
}

}  // namespace

void initialize(const QString& firstComponent, const QString& secondComponent,
                const QString& defaultLanguage, bool applicationFolder,
                const QString& requestedCode, QString& chosenLanguage,
                const QString& explicitRoot)
{
    LangState& state = State();
    state.root = QDir(RootFor(firstComponent, secondComponent, applicationFolder, explicitRoot));
    QString code;
    if (!requestedCode.isEmpty() && getAvailableLanguageCodes().contains(requestedCode)) {
        code = requestedCode;
        chosenLanguage = getLanguageFromCode(code);
    } else {
        code = getCodeFromLanguage(defaultLanguage);
        chosenLanguage = defaultLanguage;
    }
    state.documentation = QDir(Below(code, kDocs));
    state.fallbackDocumentation = FallbackDocumentation(state.documentation);
}

QStringList getAvailableLanguageCodes()
{
    const QDir& root = State().root;
    QSet<QString> codes;
    if (root.exists()) {
        for (const QString& entry : root.entryList()) {
            QDir folder(root.filePath(entry));
            if (folder.cd(kStrings))
                codes.insert(entry);
        }
    }
    return codes.values();
}

QStringList getAvailableLanguages()
{
    const QDir& root = State().root;
    QSet<QString> names;
    if (root.exists()) {
        for (const QString& entry : root.entryList()) {
            QString file;
            if (!CommonFileOf(entry, file))
                continue;
            const QString name = DisplayName(file);
            names.insert(name.isEmpty() ? entry : name);
        }
    }
    names.insert(kEnglish);
    return names.values();
}

QString getLanguageFromCode(const QString& code)
{
    const QDir strings(Below(code, kStrings));
    if (!strings.exists())
        return kEnglish;
    const QStringList files = strings.entryList({QStringLiteral("Common*.qm")},
                                                QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QString& file : files) {
        const QString name = DisplayName(strings.filePath(file));
        if (!name.isEmpty())
            return name;
    }
    return kEnglish;
}

QString getCodeFromLanguage(const QString& language)
{
    for (const QString& entry : State().root.entryList()) {
        QString file;
        if (CommonFileOf(entry, file) && DisplayName(file) == language)
            return entry;
    }
    return kEnglishCode;
}

QDir GetLanguageDir(const QString& code)
{
    return QDir(Below(code, kStrings));
}

QDir GetDocumentationDir()
{
    return State().documentation;
}

QFileInfo GetDocumentation(const QString& fileName)
{
    const QFileInfo file(State().documentation, fileName);
    if (file.exists())
        return file;
    return QFileInfo(State().fallbackDocumentation, fileName);
}

QString readStartupLanguage(const QString& product)
{
    const QString path = BasicQtSystem::GetCommonAppDataPath() +
                         QStringLiteral("/Quorvel Prefs Folder/PravelStartLanguage/") + product +
                         QStringLiteral(".txt");
    QFile file(path);
    if (!file.exists() || file.size() == 0 || !file.open(QIODevice::ReadOnly))
        return QString();
    QString language = GBQCEncode::fromLatin1(file.readAll());
    file.close();
    language.remove(u'\r');
    language.remove(u'\n');
    // Taken once: the file is left empty.
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.close();
    return language;
}

QString Translate(const QString& context, const QString& sourceText, int n)
{
    QString text = sourceText;
    text.remove(u'\r');
    return QCoreApplication::translate(GBQCEncode::toUtf8(context, false).constData(),
                                       GBQCEncode::toUtf8(text, false).constData(), nullptr, n);
}

}  // namespace GBQCLangSupport
