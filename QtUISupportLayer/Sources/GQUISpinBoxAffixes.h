#pragma once
#include <QString>

// Applies a rule to the part of a spin box's text between its prefix and
// suffix (each taken off only where the text has it) and writes the text
// back as prefix, the part as the rule left it, and suffix; the rule's
// answer. The fix goes the same way, so that a prefix is not read as part
// of the number (which would make every fixed text 0).
template <class Rule>
auto ApplyBetweenAffixes(QString& text, const QString& prefix, const QString& suffix, Rule rule)
{
    QString rest = text;
    if (!prefix.isEmpty() && rest.startsWith(prefix))
        rest.remove(0, prefix.size());
    if (!suffix.isEmpty() && rest.endsWith(suffix))
        rest.chop(suffix.size());
    const auto answer = rule(rest);
    text = prefix + rest + suffix;
    return answer;
}
