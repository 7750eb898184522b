// Draws the kit's artwork images for the position widgets, the pager and the
// wizard into the folder given as the only argument: the nine anchor squares
// and their highlighted twins, an open and a closed lock, four arrows and the
// wizard's side picture. The images are the kit's own, drawn from shapes;
// none is kept in the repository.
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QString>

#include <cstdio>

namespace {

constexpr int cAnchorSize = 16;
const QColor cInk(64, 64, 64);
const QColor cHighlight(0, 102, 204);

struct Anchor {
    const char* name;
    int column;  // 0 left, 1 middle, 2 right
    int row;     // 0 top, 1 middle, 2 bottom
};

const Anchor cAnchors[] = {
    {"TopLef", 0, 0}, {"Top", 1, 0}, {"TopRig", 2, 0}, {"Lef", 0, 1},    {"Cen", 1, 1},
    {"Rig", 2, 1},    {"BotLef", 0, 2}, {"Bot", 1, 2}, {"BotRig", 2, 2},
};

bool Save(const QImage& image, const QDir& folder, const QString& name)
{
    if (image.save(folder.filePath(name), "PNG"))
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(folder.filePath(name)));
    return false;
}

// A small square with one of its nine points marked; highlighted, the
// square is filled and the point drawn larger.
QImage AnchorImage(const Anchor& anchor, bool on)
{
    QImage image(cAnchorSize, cAnchorSize, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setPen(on ? cHighlight : cInk);
    painter.setBrush(on ? QColor(204, 224, 255) : QColor(Qt::white));
    painter.drawRect(2, 2, 11, 11);
    const int x = 2 + anchor.column * 5 + (anchor.column == 2 ? 1 : 0);
    const int y = 2 + anchor.row * 5 + (anchor.row == 2 ? 1 : 0);
    const int half = on ? 2 : 1;
    painter.fillRect(QRect(x - half, y - half, 2 * half + 1, 2 * half + 1),
                     on ? cHighlight : cInk);
    return image;
}

QImage LockImage(bool closed)
{
    QImage image(20, 20, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(cInk, 2));
    painter.setBrush(Qt::NoBrush);
    // The shackle: closed over the body, or swung open to the right.
    QPainterPath shackle;
    const int left = closed ? 6 : 10;
    shackle.moveTo(left, 10);
    shackle.lineTo(left, 6);
    shackle.arcTo(QRectF(left, 2, 8, 8), 180, -180);
    shackle.lineTo(left + 8, closed ? 10 : 7);
    painter.drawPath(shackle);
    painter.setPen(cInk);
    painter.setBrush(QColor(196, 150, 40));
    painter.drawRect(QRectF(4.5, 9.5, 11, 8));
    return image;
}

// A triangle pointing left or right, with a bar before it for first and
// last.
QImage ArrowImage(bool right, bool bar)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(cInk);
    const double tip = right ? 12 : 4;
    const double base = right ? 5 : 11;
    painter.drawPolygon(QPolygonF({QPointF(base, 3), QPointF(tip, 8), QPointF(base, 13)}));
    if (bar)
        painter.fillRect(QRectF(right ? 12.5 : 1.5, 3, 2, 10), cInk);
    return image;
}

// The wizard's side picture: a dusk gradient with a few rising rings, in
// the proportions the wizard scales down to its side.
QImage WizardPicture()
{
    QImage image(620, 440, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 440);
    sky.setColorAt(0, QColor(24, 40, 96));
    sky.setColorAt(1, QColor(96, 160, 224));
    painter.fillRect(image.rect(), sky);
    painter.setBrush(Qt::NoBrush);
    for (int ring = 0; ring < 5; ++ring) {
        painter.setPen(QPen(QColor(255, 255, 255, 160 - ring * 25), 6));
        const int radius = 60 + ring * 45;
        painter.drawEllipse(QPoint(310, 440), radius, radius);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 200, 64));
    painter.drawEllipse(QPoint(310, 300), 36, 36);
    return image;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    QCoreApplication application(argc, argv);
    QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral(".")))
        return 1;
    bool written = true;
    for (const Anchor& anchor : cAnchors) {
        const QString stem = QStringLiteral("ArtEditUI_Anc") + QLatin1String(anchor.name);
        written &= Save(AnchorImage(anchor, false), folder, stem + QStringLiteral(".png"));
        written &= Save(AnchorImage(anchor, true), folder, stem + QStringLiteral("_On.png"));
    }
    written &= Save(LockImage(false), folder, QStringLiteral("Gau_Unlock20x20.png"));
    written &= Save(LockImage(true), folder, QStringLiteral("Gau_Lock20x20.png"));
    written &= Save(ArrowImage(false, true), folder, QStringLiteral("Gau_first.png"));
    written &= Save(ArrowImage(false, false), folder, QStringLiteral("Gau_prev.png"));
    written &= Save(ArrowImage(true, false), folder, QStringLiteral("Gau_next.png"));
    written &= Save(ArrowImage(true, true), folder, QStringLiteral("Gau_last.png"));
    written &= WizardPicture().save(folder.filePath(QStringLiteral("GQUIWizardWin620x440.bmp")),
                                    "BMP");
    return written ? 0 : 1;
}
