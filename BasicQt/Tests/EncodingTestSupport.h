#pragma once
// Small helpers shared by the encoding and path tests.
#include <QByteArray>
#include <QString>

#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>

// Bytes from hex text with blanks: Hex("EF BB BF").
inline QByteArray Hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// A text from UTF-8 source text.
inline QString U(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Sets an environment variable for the scope of a test and restores it.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::string& value) : mName(name)
    {
        if (const char* old = std::getenv(name))
            mOld = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironment()
    {
        if (mOld)
            setenv(mName, mOld->c_str(), 1);
        else
            unsetenv(mName);
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* mName;
    std::optional<std::string> mOld;
};

// Readable failures: texts as their UTF-16 units, bytes in hex.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << "\" [";
    for (const QChar c : text)
        *out << ' ' << std::hex << c.unicode() << std::dec;
    *out << " ]";
}
inline void PrintTo(const QByteArray& bytes, std::ostream* out)
{
    *out << '[' << bytes.toHex(' ').toStdString() << ']';
}
QT_END_NAMESPACE
