#pragma once
#include <QString>

class QAbstractSpinBox;
class QFont;

// Whether texts show whole in fields, judged by what the user sees: the line
// edit scrolls a text that is wider than its room, so that the cursor after
// the text no longer sits where an edit with room to spare puts it.

// The text with every digit made the widest digit of the font.
QString WithWidestDigitsOf(const QString& text, const QFont& font);
// Shows the text in the spin box's edit field, the cursor at its end, and
// tells whether nothing of it is scrolled out of sight.
bool ShowsWhole(QAbstractSpinBox* box, const QString& text);
