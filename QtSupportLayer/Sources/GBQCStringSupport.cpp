/*
 * Lays out tool-tip text in one pass over a trimmed copy. It turns CR LF and lone CR into LF and
 * breaks a line that runs past 80 characters at the next white space or behind the next
 * punctuation or slash.
 */
#include "GBQCStringSupport.h"

namespace {

const int kLineLength = 80;

bool BreaksBehind(QChar c)
{
    return c.isPunct() || c == u'\\' || c == u'/';
}

}  // namespace

namespace GBQCStringSupport {

QString FormatToolTip(const QString& text)
{
    QString laidOut = text.trimmed();
    int lineLength = 0;
    for (int i = 0; i < laidOut.size(); ++i) {
        const QChar c = laidOut[i];
        // After a CR is removed, its LF takes index i and the loop's ++i steps past it, so the
        // count reset here stays right.
        if (c == u'\r') {
            if (i + 1 < laidOut.size() && laidOut[i + 1] == u'\n')
                laidOut.remove(i, 1);
            else
                laidOut[i] = u'\n';
            lineLength = 0;
        } else if (c == u'\n') {
            lineLength = 0;
        } else if (++lineLength > kLineLength) {
            if (c.isSpace()) {
                laidOut[i] = u'\n';
                lineLength = 0;
            } else if (BreaksBehind(c)) {
                // The ++i steps over the inserted LF so it is not counted again.
                laidOut.insert(++i, u'\n');
                lineLength = 0;
            }
        }
    }
    return laidOut;
}

}  // namespace GBQCStringSupport
