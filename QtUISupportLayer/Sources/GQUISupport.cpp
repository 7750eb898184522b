#include "GQUISupport.h"

#include <QComboBox>
#include <QCursor>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QListWidget>
#include <QScreen>
#include <QSettings>
#include <QTreeWidget>
#include <QWidget>

#include "GBQCNativePath.h"
#include "GException.h"
#include "GPathName.h"
#include "GQStringSupport.h"
#include "GQUILayer.h"
#include "GQUISettingsFile.h"
#include "GScreenColor.h"

namespace GQUISupport {

void SetQColor(const GScreenColor& from, QColor& to)
{
    to.setRgbF(from.GetRed(), from.GetGreen(), from.GetBlue(), 1.0);
}

void SetQColor(QColor& to, const GScreenColor& from)
{
    SetQColor(from, to);
}

QColor ToQColor(const GScreenColor& color)
{
    QColor result;
    SetQColor(color, result);
    return result;
}

GScreenColor ToGScreenColor(const QColor& color)
{
    if (!color.isValid())
        return GScreenColor();
    return GScreenColor(color.redF(), color.greenF(), color.blueF());
}

int GetListWidgetWidth(QListWidget* list)
{
    const QFontMetrics metrics(list->font());
    int widest = 0;
    for (int i = 0; i < list->count(); ++i)
        widest = qMax(widest, metrics.horizontalAdvance(list->item(i)->text()));
    return widest + 50;
}

int GetComboBoxWidth(QComboBox* box)
{
    const QFontMetrics metrics(box->font());
    int widest = 0;
    for (int i = 0; i < box->count(); ++i)
        widest = qMax(widest, metrics.horizontalAdvance(box->itemText(i)));
    return qMax(widest + 40, box->width());
}

void CenterOnCursorScreen(QWidget* widget)
{
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect s = screen->geometry();
    const QRect f = widget->frameGeometry();
    widget->move(s.x() + s.width() / 2 - f.width() / 2, s.y() + s.height() / 2 - f.height() / 2);
}

QString GetGeometrySettingsPath()
{
    try {
        GPathName path;
        GQUILayer::GetGeometrySettingsFile(path);
        return PathToQString(path);
    } catch (const GException&) {
        // No folder 36 and no path set: the kit keeps no geometry.
        return QString();
    }
}

QString PathToQString(const GPathName& path)
{
    if (path.IsEmpty())
        return QString();
    const QString native = GQStringSupport::ToQString(path.GetLegacyPlatformString());
#ifdef _WIN32
    return native;
#else
    return GBQCNativePath::fromWin32(native);
#endif
}

namespace {

QString WidgetKey(const QWidget* widget)
{
    return QStringLiteral("Geometry/") + QString::fromLatin1(widget->metaObject()->className()) +
           u'_' + widget->objectName();
}

}  // namespace

void SaveWidgetGeometry(QWidget* widget)
{
    const QString file = GetGeometrySettingsPath();
    if (file.isEmpty())
        return;
    GQUISettingsFile::SetValues(file, {{WidgetKey(widget), widget->saveGeometry()}});
}

void RestoreWidgetGeometry(QWidget* widget)
{
    const QString file = GetGeometrySettingsPath();
    if (file.isEmpty())
        return;
    QSettings settings(file, QSettings::IniFormat);
    const QString key = WidgetKey(widget);
    if (settings.contains(key))
        widget->restoreGeometry(settings.value(key).toByteArray());
}

QTreeWidgetItem* GetTreeItem(const GTable<int32_t>& path, QTreeWidget* tree)
{
    if (path.GetCount() == 0 || !tree)
        return nullptr;
    QTreeWidgetItem* item = tree->topLevelItem(path[0]);
    for (int32_t i = 1; item && i < path.GetCount(); ++i)
        item = item->child(path[i]);
    return item;
}

void GetTreeItemPath(QTreeWidget* tree, QTreeWidgetItem* item, GTable<int32_t>& path)
{
    path.RemoveAll();
    while (item) {
        QTreeWidgetItem* parent = item->parent();
        path.Insert(0, parent ? parent->indexOfChild(item) : tree->indexOfTopLevelItem(item));
        item = parent;
    }
}

}  // namespace GQUISupport
