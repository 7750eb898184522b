#include "SearchWidgetBase.h"

namespace {

// The non-empty parts between matching quotes: odd positions of the split.
void AppendPhrases(const QStringList& parts, QStringList& phrases)
{
    if (parts.size() < 3)
        return;
    for (int k = 1; k < parts.size(); k += 2)
        if (!parts.at(k).isEmpty())
            phrases.append(parts.at(k));
}

}  // namespace

QStringList splitSearchString(const QString& text)
{
    QString w = text;
    QStringList result;
    const QStringList dq = text.split(QLatin1Char('"'), Qt::KeepEmptyParts);
    const QStringList sq = text.split(QLatin1Char('\''), Qt::KeepEmptyParts);
    if (dq.size() >= 2 && sq.size() >= 2) {
        w.replace(QLatin1Char('\''), QLatin1Char(' '));
        w.replace(QLatin1Char('"'), QLatin1Char(' '));
    } else {
        AppendPhrases(dq, result);
        AppendPhrases(sq, result);
        for (const QString& phrase : result)
            w.replace(phrase, QStringLiteral(" "), Qt::CaseSensitive);
    }
    for (QChar c : {QLatin1Char(','), QLatin1Char(';'), QLatin1Char('\''), QLatin1Char('"')})
        w.replace(c, QLatin1Char(' '));
    result += w.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return result;
}
