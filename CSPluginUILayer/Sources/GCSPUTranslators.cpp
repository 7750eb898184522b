#include "GCSPUTranslators.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTranslator>

#include "GCSPULanguages.h"
#include "GFileSystemBase.h"
#include "GQStringSupport.h"
#include "GStringPool.h"
#include "GStringPoolSupport.h"
#include "PWin32FileSystemImp.h"

namespace {

const int32_t cPluginStringsFolder = 22;

// Installed even when the catalogue does not load: an empty translator
// changes nothing, and the destructor removes what was installed. Without
// an application object there is nowhere to install it.
bool LoadAndInstall(QTranslator* translator, const QString& path)
{
    translator->load(path);
    return QCoreApplication::instance() && QCoreApplication::installTranslator(translator);
}

// The application object keeps a list of its translators only while it
// exists; one made since knows nothing of them.
void RemoveIfInstalled(QTranslator* translator, bool installed)
{
    if (installed && QCoreApplication::instance())
        QCoreApplication::removeTranslator(translator);
}

}  // namespace

GCSPUTranslators::GCSPUTranslators()
    : mQtTranslator(new QTranslator()),
      mPluginTranslator(new QTranslator()),
      mQtInstalled(false),
      mPluginInstalled(false)
{
    const GString language = GetUILanguage();
    const GPathName folder = GFileSystemBase<PWin32FileSystemImp>::GetSpecialPath(cPluginStringsFolder);
    GStringPoolSupport::ReadStringFiles(folder, GString("CSP"), 0, 0, 0);
    GStringPool::SetLanguage(language);

    const QString base = GQStringSupport::ToQString(folder) + QLatin1Char('/');
    const QString code = GQStringSupport::ToQString(language);
    const QString qtCatalogue = base + QStringLiteral("qt_") + code + QStringLiteral(".qm");
    if (!QFileInfo::exists(qtCatalogue))
        return;
    mQtInstalled = LoadAndInstall(mQtTranslator, qtCatalogue);
    const QString pluginCatalogue = base + QStringLiteral("Plugin_") + code + QStringLiteral(".qm");
    if (QFileInfo::exists(pluginCatalogue))
        mPluginInstalled = LoadAndInstall(mPluginTranslator, pluginCatalogue);
}

GCSPUTranslators::~GCSPUTranslators()
{
    RemoveIfInstalled(mPluginTranslator, mPluginInstalled);
    delete mPluginTranslator;
    RemoveIfInstalled(mQtTranslator, mQtInstalled);
    delete mQtTranslator;
}
