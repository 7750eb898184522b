#pragma once
#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QStringList>

// The Qt-side language support of an application: a root folder with one
// sub-folder per language, named by its five-letter code ("enUS", "deDE"). A
// language is installed when its folder has a sub-folder "Strings" (the Qt
// translation files; "Common_" + code + ".qm" names the language) and may
// have a sub-folder "Docs" with its documentation. A language's display name
// is the translation of "language" in the context "LangSupport"; "enUS" and
// "English" are the fallbacks.
//
// Process-wide state without a lock: call initialize once, on the main
// thread, before the rest. Until then the folders are the current folder.
namespace GBQCLangSupport {

// Picks the language root: the application's "Customization/Translations"
// when `applicationFolder` is set, else `explicitRoot` when not empty, else
// the common application-data folder + "/Quorvel/" + first + "/" + second.
// The current language is `requestedCode` when installed; otherwise the one
// named `defaultLanguage`, whose name `chosenLanguage` then gets. Sets the
// documentation folder and its fallback (enUS's documentation when there is
// any).
void initialize(const QString& firstComponent, const QString& secondComponent,
                const QString& defaultLanguage, bool applicationFolder,
                const QString& requestedCode, QString& chosenLanguage,
                const QString& explicitRoot);

// The codes of the installed languages, in no defined order.
QStringList getAvailableLanguageCodes();
// The display names of the installed languages with a "Common" translation
// file (the code where its name is empty), always with "English".
QStringList getAvailableLanguages();
// The display name of a language; "English" when none is found.
QString getLanguageFromCode(const QString& code);
// The code of the language with this display name; "enUS" when none has it.
QString getCodeFromLanguage(const QString& language);

// Root + "/" + code + "/Strings".
QDir GetLanguageDir(const QString& code);
QDir GetDocumentationDir();
// The file in the current language's documentation, else in the fallback
// documentation (whether or not it is there).
QFileInfo GetDocumentation(const QString& fileName);

// Takes the start language another program left for `product` in the common
// application-data folder, once: the file is emptied after reading. A null
// text when there is none.
QString readStartupLanguage(const QString& product);

// `sourceText` without CRs, translated in `context` by the installed
// translators, for the count `n`.
QString Translate(const QString& context, const QString& sourceText, int n = -1);

}  // namespace GBQCLangSupport
