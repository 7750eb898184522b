#pragma once
#include <QString>
#include <QStringList>

// Splits a search text into phrases and words: text in matching double
// quotes or apostrophes is one phrase (listed first, and every occurrence of
// it leaves the text), the rest splits at blanks, commas and semicolons. A
// text holding both kinds of quote has no phrases: its quotes are blanks.
QStringList splitSearchString(const QString& text);
