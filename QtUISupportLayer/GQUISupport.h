#pragma once
#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

#include <cstdint>

#include "GTable.h"

class GPathName;
class GScreenColor;
class QAbstractButton;
class QComboBox;
class QLabel;
class QListWidget;
class QMimeData;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// The widget kit's support functions: colours, widths, placement, artwork,
// saved geometry of single widgets, tree paths, the placeholder pixmap, label
// texts around embedded widgets and the file-table drag data.
//
// Paths given to Qt are in the form Qt opens: here the POSIX path the
// stand-in's drive maps to, on Windows the native text.
//
// User-interface thread only.
namespace GQUISupport {

// setRgbF(red, green, blue, 1); both argument orders, as callers use both.
void SetQColor(const GScreenColor& from, QColor& to);
void SetQColor(QColor& to, const GScreenColor& from);
QColor ToQColor(const GScreenColor& color);
// Alpha is dropped; an invalid colour gives black.
GScreenColor ToGScreenColor(const QColor& color);

// The widest item text in the widget's font plus 50 (50 when empty).
int GetListWidgetWidth(QListWidget* list);
// The widest item text in the box's font plus 40, or the box's width when
// that is larger.
int GetComboBoxWidth(QComboBox* box);
// Centres the widget's frame on the screen under the cursor (the primary
// screen when the cursor is on none).
void CenterOnCursorScreen(QWidget* widget);

// An absolute name as it is; a relative one below the artwork folder
// (special folder 54). Empty when that folder cannot be named, so that what
// is loaded from it is null, as for a missing file.
QString GetArtworkFilePath(const QString& name);
QIcon LoadIcon(const QString& name);
void SetLabelPixmap(QLabel* label, const QString& name);
// Scaled to exactly width x height (aspect ignored, fast) when both are at
// least 1; otherwise the file's size.
QPixmap LoadPixmap(const QString& name, int width, int height);
// The icon; the button's icon size becomes the first normal/off size of it.
void SetButtonIcon(QAbstractButton* button, const QString& name);
// The icon of normalOn plus each named pixmap for its mode and state (empty
// names after the first skipped); the first normal/off size becomes the
// button's icon size and its fixed size.
void SetButtonIcons(QAbstractButton* button, const QString& normalOn, const QString& normalOff,
                    const QString& activeOn, const QString& activeOff);
// A new instant-popup tool button with the icon of the name.
QToolButton* CreateMenuToolButton(const QString& name, QWidget* parent);
// One pixel smaller than `size` each way, filled with the window colour, and
// for sizes above 2 x 2 a gray cross; below 2 x 2 a null pixmap.
void CreatePlaceholderPixmap(const QSize& size, QPixmap& pixmap);

// "UIGeometrySettings.ini" (GQUILayer::GetGeometrySettingsFile); empty when
// it cannot be named (no path set and special folder 36 unset).
QString GetGeometrySettingsPath();
// The path in Qt's form; an empty path gives an empty text.
QString PathToQString(const GPathName& path);
// Under "Geometry/" + class name + "_" + object name; nothing without a
// settings file. A save that fails leaves the file as it was.
void SaveWidgetGeometry(QWidget* widget);
// Only when the file holds the widget's key.
void RestoreWidgetGeometry(QWidget* widget);

// The item at the path of indices from the top level down; null for an empty
// path or when an index leads nowhere.
QTreeWidgetItem* GetTreeItem(const GTable<int32_t>& path, QTreeWidget* tree);
// Replaces path with the item's indices from the top level down.
void GetTreeItemPath(QTreeWidget* tree, QTreeWidgetItem* item, GTable<int32_t>& path);

// Appends to result, in text order, a new unparented QLabel for each piece
// of text and widgets[d - 1] for each placeholder "%d" (d from 1 to 9; one
// without a widget adds nothing). One blank on each side of a placeholder is
// dropped; other "%" signs stay text. result is not emptied first.
void SplitLabelText(const QString& text, const GTable<QWidget*>& widgets,
                    GTable<QWidget*>& result);

// The mime type of the file-table drag data: the table text of the paths'
// cross-platform texts (each once, in order of first appearance, composed),
// UTF-16LE after FF FE, lines ended by the platform line end (CR LF).
extern const char* const cFileTableMimeType;
// A new QMimeData owned by the caller.
QMimeData* CreateFileTableMimeData(const GTable<GPathName>& paths);
// Empties paths, then reads the file-table data, else the local files of
// "text/uri-list" (as Windows-form paths). False, paths empty, for data of
// neither kind and for file-table data that is no table text. The data is
// outside input: it is read no further than its bytes, and nothing throws.
bool ReadFileTableMimeData(const QMimeData* data, GTable<GPathName>& paths);

}  // namespace GQUISupport
