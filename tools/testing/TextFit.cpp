#include "TextFit.h"

#include <QAbstractSpinBox>
#include <QFontMetrics>
#include <QLineEdit>

namespace {

// Where the cursor after the text sits once the edit has been painted (the
// line edit works out its scrolling while it paints).
int CursorAfter(QLineEdit& edit, const QString& text)
{
    edit.setText(text);
    edit.setCursorPosition(text.size());
    edit.grab();
    return edit.inputMethodQuery(Qt::ImCursorRectangle).toRect().left();
}

}  // namespace

QString WithWidestDigitsOf(const QString& text, const QFont& font)
{
    const QFontMetrics metrics(font);
    QChar widest = QLatin1Char('0');
    for (QChar digit : QStringLiteral("123456789")) {
        if (metrics.horizontalAdvance(digit) > metrics.horizontalAdvance(widest))
            widest = digit;
    }
    QString result = text;
    for (QChar& c : result) {
        if (c.isDigit())
            c = widest;
    }
    return result;
}

bool ShowsWhole(QAbstractSpinBox* box, const QString& text)
{
    QLineEdit* edit = box->findChild<QLineEdit*>();
    if (!edit)
        return false;
    QLineEdit roomy;
    roomy.setFrame(false);
    roomy.setFont(edit->font());
    roomy.resize(4000, edit->height());
    return CursorAfter(*edit, text) == CursorAfter(roomy, text);
}
