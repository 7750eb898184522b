#include "GQUIFileChooser.h"

#include <QDir>
#include <QFileDialog>
#include <QStringList>

#include "GDict.h"
#include "GDictIterator.h"
#include "GFileType.h"
#include "GPathName.h"
#include "GQStringSupport.h"
#include "GQUILayer.h"
#include "GString.h"

namespace GQUIFileChooser {

namespace {

// The folder Qt opens: the start folder's form there, or the home folder.
QString StartText(const GPathName& start)
{
    return start.IsEmpty() ? QDir::homePath() : GQStringSupport::ToQString(start);
}

// The chosen text as a framework path: its Windows form, set as native.
GPathName ChosenPath(const QString& chosen)
{
    GPathName path;
    SetNativePath(GQStringSupport::ToGPathName(chosen, true).GetNativePathString(), path);
    return path;
}

GTable<const GFileType*> OneType(const GFileType* type)
{
    GTable<const GFileType*> types;
    if (type)
        types.Append(type);
    return types;
}

// Runs a Qt dialog function between the host's hooks (null handle: Qt makes
// the dialog itself, so the kit never sees its window first).
template <class Dialog>
auto BetweenHooks(Dialog dialog) -> decltype(dialog())
{
    GQUILayer::CallModalBeginHook(nullptr);
    struct EndHook {
        ~EndHook() { GQUILayer::CallModalEndHook(nullptr); }
    } end;
    return dialog();
}

}  // namespace

bool ChooseFolder(GPathName& folder, const GString& title, int options)
{
    const QString chosen = BetweenHooks([&] {
        return QFileDialog::getExistingDirectory(GQUILayer::GetHostParentWidget(),
                                                 GQStringSupport::ToQString(title),
                                                 QDir::homePath(), QFileDialog::Options(options));
    });
    if (chosen.isEmpty())
        return false;
    folder = ChosenPath(chosen);
    return true;
}

bool ChooseFolder(GPathName& folder, const GString& title, const GPathName& start)
{
    folder.Clear();
    const QString startText = StartText(start);
    const QString chosen = BetweenHooks([&] {
        return QFileDialog::getExistingDirectory(GQUILayer::GetHostParentWidget(),
                                                 GQStringSupport::ToQString(title), startText,
                                                 QFileDialog::ShowDirsOnly);
    });
    if (chosen.isEmpty())
        return false;
    folder = ChosenPath(chosen);
    return true;
}

bool ChooseOpenFile(GPathName& path, const GString& title, const GTable<const GFileType*>& types,
                    const GPathName& start)
{
    QString filter;
    BuildFilter(types, filter);
    const QString startText = StartText(start);
    const QString chosen = BetweenHooks([&] {
        return QFileDialog::getOpenFileName(GQUILayer::GetHostParentWidget(),
                                            GQStringSupport::ToQString(title), startText, filter);
    });
    if (chosen.isEmpty())
        return false;
    path = ChosenPath(chosen);
    return true;
}

bool ChooseOpenFile(GPathName& path, const GString& title, const GFileType* type,
                    const GPathName& start)
{
    return ChooseOpenFile(path, title, OneType(type), start);
}

bool ChooseOpenFiles(GTable<GPathName>& paths, const GString& title,
                     const GTable<const GFileType*>& types, const GPathName& start)
{
    QString filter;
    BuildFilter(types, filter);
    const QString startText = StartText(start);
    const QStringList chosen = BetweenHooks([&] {
        return QFileDialog::getOpenFileNames(GQUILayer::GetHostParentWidget(),
                                             GQStringSupport::ToQString(title), startText, filter);
    });
    if (chosen.isEmpty())
        return false;
    for (const QString& file : chosen)
        paths.Append(ChosenPath(file));
    return true;
}

bool ChooseOpenFiles(GTable<GPathName>& paths, const GString& title,
                     const GTable<const GFileType*>& types)
{
    return ChooseOpenFiles(paths, title, types, GPathName());
}

bool ChooseOpenFiles(GTable<GPathName>& paths, const GString& title, const GFileType* type)
{
    return ChooseOpenFiles(paths, title, OneType(type), GPathName());
}

bool ChooseSaveFile(GPathName& path, const GString& title, const GString& name,
                    const GPathName& start, const GFileType* type)
{
    GString proposed(name);
    proposed.Replace(0, GString("/"), GString("-"));
    path.Clear();
    QString filter;
    BuildFilter(OneType(type), filter);
    const QString selection =
        start.IsEmpty() ? QDir::homePath() + u'/' + GQStringSupport::ToQString(proposed)
                        : GQStringSupport::ToQString(start / GPathName(proposed));
    const QString chosen = BetweenHooks([&] {
        return QFileDialog::getSaveFileName(GQUILayer::GetHostParentWidget(),
                                            GQStringSupport::ToQString(title), selection, filter);
    });
    if (chosen.isEmpty())
        return false;
    path = ChosenPath(chosen);
    return true;
}

bool ChooseSaveFile(GPathName& path, const GString& title, const GString& name,
                    const GFileType* type)
{
    return ChooseSaveFile(path, title, name, GPathName(), type);
}

void BuildFilter(const GTable<const GFileType*>& types, QString& filter)
{
    filter.clear();
    // The descriptor's patterns, grouped in the dictionary's own order.
    GDict<GString, GString> groups;
    for (int32_t i = 0; i < types.GetCount(); ++i) {
        const GFileType* type = types[i];
        const GString pattern = GString("*.") + type->GetExtension();
        if (GString* group = groups.Lookup(type->GetDescriptor()))
            *group = *group + GString(" ") + pattern;
        else
            groups.Set(type->GetDescriptor(), pattern);
    }
    GDictIterator<GString, GString> it(groups);
    GString descriptor;
    GString patterns;
    while (it.GetNext(descriptor, patterns)) {
        if (!filter.isEmpty())
            filter += QStringLiteral(";;");
        filter += GQStringSupport::ToQString(descriptor) + QStringLiteral(" (") +
                  GQStringSupport::ToQString(patterns) + u')';
    }
    if (!filter.isEmpty())
        filter += QStringLiteral(";;");
    filter += GQStringSupport::StringIDToQString(2021) + QStringLiteral("(*.*)");
}

bool HasExtension(const GString& name)
{
    return !GPathName(name).GetExtension().IsEmpty();
}

void SetNativePath(const GString& text, GPathName& path)
{
    path.SetNativePathString(text);
}

}  // namespace GQUIFileChooser
