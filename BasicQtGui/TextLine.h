#pragma once
#include <QString>

// One line of a text column: the text, the part of it shown after the last
// paint, and a value that highlights may select.
struct TextLine {
    QString shownText;
    QString fullText;
    int value = 0;
};
