// The artwork functions and the placeholder pixmap of GQUISupport.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QToolButton>

#include "GException.h"
#include "GFileSystemBase.h"
#include "GPathName.h"
#include "GQUISupport.h"
#include "PWin32FileSystemImp.h"

namespace GQUISupport {

namespace {

constexpr int32_t cArtworkFolder = 54;

// The first size the icon has for the normal mode and off state.
bool FirstNormalOffSize(const QIcon& icon, QSize& size)
{
    const QList<QSize> sizes = icon.availableSizes(QIcon::Normal, QIcon::Off);
    if (sizes.isEmpty())
        return false;
    size = sizes.first();
    return true;
}

}  // namespace

QString GetArtworkFilePath(const QString& name)
{
    if (QDir::isAbsolutePath(name))
        return name;
    QString folder;
    try {
        folder = PathToQString(GFileSystemBase<PWin32FileSystemImp>::GetSpecialPath(cArtworkFolder));
    } catch (const GException&) {
        return QString();
    }
    if (folder.isEmpty())
        return QString();
    return QFileInfo(QDir(folder), name).absoluteFilePath();
}

QIcon LoadIcon(const QString& name)
{
    return QIcon(GetArtworkFilePath(name));
}

void SetLabelPixmap(QLabel* label, const QString& name)
{
    label->setPixmap(LoadPixmap(name, -1, -1));
}

QPixmap LoadPixmap(const QString& name, int width, int height)
{
    QPixmap pixmap(GetArtworkFilePath(name));
    if (width >= 1 && height >= 1)
        pixmap = pixmap.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return pixmap;
}

void SetButtonIcon(QAbstractButton* button, const QString& name)
{
    const QIcon icon = LoadIcon(name);
    button->setIcon(icon);
    QSize size;
    if (FirstNormalOffSize(icon, size))
        button->setIconSize(size);
}

void SetButtonIcons(QAbstractButton* button, const QString& normalOn, const QString& normalOff,
                    const QString& activeOn, const QString& activeOff)
{
    QIcon icon = LoadIcon(normalOn);
    const struct {
        const QString& name;
        QIcon::Mode mode;
        QIcon::State state;
    } pixmaps[] = {{normalOn, QIcon::Normal, QIcon::On},
                   {normalOff, QIcon::Normal, QIcon::Off},
                   {activeOn, QIcon::Active, QIcon::On},
                   {activeOff, QIcon::Active, QIcon::Off}};
    for (const auto& entry : pixmaps) {
        if (&entry.name != &normalOn && entry.name.isEmpty())
            continue;
        icon.addPixmap(LoadPixmap(entry.name, -1, -1), entry.mode, entry.state);
    }
    button->setIcon(icon);
    QSize size;
    if (FirstNormalOffSize(icon, size)) {
        button->setIconSize(size);
        button->setMinimumSize(size);
        button->setMaximumSize(size);
    }
}

QToolButton* CreateMenuToolButton(const QString& name, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    SetButtonIcon(button, name);
    button->setPopupMode(QToolButton::InstantPopup);
    return button;
}

void CreatePlaceholderPixmap(const QSize& size, QPixmap& pixmap)
{
    if (size.width() < 2 || size.height() < 2) {
        pixmap = QPixmap();
        return;
    }
    const QRect r(0, 0, size.width() - 1, size.height() - 1);
    pixmap = QPixmap(r.size());
    pixmap.fill(QApplication::palette().color(QPalette::Window));
    if (size.width() <= 2 || size.height() <= 2)
        return;
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QColor(128, 128, 128, 255));
    const int mx = r.width() > 10 ? 5 : r.width() / 2 - 1;
    const int my = r.height() > 10 ? 5 : r.height() / 2 - 1;
    const QRect inner = r.adjusted(mx, my, -mx, -my);
    QPainterPath cross;
    cross.moveTo(inner.topLeft());
    cross.lineTo(inner.bottomRight());
    cross.moveTo(inner.topRight());
    cross.lineTo(inner.bottomLeft());
    painter.drawPath(cross);
}

}  // namespace GQUISupport
