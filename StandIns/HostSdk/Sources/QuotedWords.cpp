/*
 * Splits a line into words at blanks, tabs and carriage returns, and stops at a '#' that begins a
 * word. A quoted word keeps its blanks and accepts the escapes \" and \\, plus \n when lineBreaks
 * is set. An unclosed quote or any other escape returns false.
 */
#include "QuotedWords.h"

namespace HostSdk {

bool QuotedWords::Split(const std::string& line, std::vector<std::string>& words, bool lineBreaks)
{
    // words is cleared first, so after a false return it holds the words split before the error.
    words.clear();
    size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            std::string word;
            ++i;
            for (;;) {
                if (i >= line.size())
                    return false;
                if (line[i] == '"')
                    break;
                if (line[i] == '\\') {
                    const char escaped = i + 1 < line.size() ? line[i + 1] : '\0';
                    if (lineBreaks && escaped == 'n') {
                        word += '\n';
                        i += 2;
                        continue;
                    }
                    if (escaped != '"' && escaped != '\\')
                        return false;
                    ++i;
                }
                word += line[i++];
            }
            ++i;
            words.push_back(word);
        } else {
            // An unquoted word runs to the next blank, so a '#' or '"' inside it, as in a#b, is
            // kept as part of the word.
            const size_t end = line.find_first_of(" \t\r", i);
            words.push_back(line.substr(i, end == std::string::npos ? std::string::npos : end - i));
            i = end == std::string::npos ? line.size() : end;
        }
    }
    return true;
}

}  // namespace HostSdk
