#pragma once
#include <QString>

namespace GBQCStringSupport {

// Lays a text out for a tool tip: white space trimmed from both ends, CR LF
// and lone CR line ends made LF, and a line longer than 80 characters broken
// at its first chance after the 80th: a white-space character becomes the
// line break, or a break goes behind punctuation, '\' or '/'. A word longer
// than a line is never cut.
QString FormatToolTip(const QString& text);

}  // namespace GBQCStringSupport
