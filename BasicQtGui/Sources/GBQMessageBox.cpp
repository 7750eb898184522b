#include "GBQMessageBox.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QStringList>

#include <algorithm>

namespace {

const int kTextMargin = 50;

}  // namespace

GBQMessageBox::GBQMessageBox(QWidget* parent) : QMessageBox(parent) {}

GBQMessageBox::GBQMessageBox(QMessageBox::Icon icon, const QString& title, const QString& text,
                             QMessageBox::StandardButtons buttons, QWidget* parent,
                             Qt::WindowFlags flags)
    : QMessageBox(icon, title, text, buttons, parent, flags)
{
}

void GBQMessageBox::ensureMinimumWidth(int width)
{
    auto* grid = qobject_cast<QGridLayout*>(layout());
    if (!grid)
        return;
    if (mWidthSpacer && mSpacerLayout == grid) {
        if (width > mWidthSpacer->sizeHint().width()) {
            mWidthSpacer->changeSize(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum);
            grid->invalidate();
        }
        return;
    }
    // First call, or the box has rebuilt its layout (and deleted the spacer
    // with the old one).
    mWidthSpacer = new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum);
    mSpacerLayout = grid;
    grid->addItem(mWidthSpacer, grid->rowCount(), TextColumn(grid));
}

// The column the box's text label sits in: Qt 5 puts the icon in column 0, a
// spacer in column 1 and the text in column 2.
int GBQMessageBox::TextColumn(QGridLayout* grid) const
{
    const int kTextColumnWithoutLabel = 1;
    QLabel* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    const int index = label ? grid->indexOf(label) : -1;
    if (index < 0)
        return kTextColumnWithoutLabel;
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
    return column;
}

void GBQMessageBox::fitWidthToText(const QString& text)
{
    const QFontMetrics metrics(font());
    int widest = 0;
    bool anyText = false;
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::KeepEmptyParts)) {
        anyText = anyText || !line.isEmpty();
        widest = std::max(widest, metrics.horizontalAdvance(line));
    }
    if (anyText)
        ensureMinimumWidth(widest + kTextMargin);
}
