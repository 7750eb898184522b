#pragma once
// Symbolic links and folder listings for the Qt folders' tests of stores
// saved through links.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <unistd.h>

// A link at `at` holding exactly `text` (a relative one is read from its own
// folder); false where it could not be made.
inline bool Link(const QString& text, const QString& at)
{
    return symlink(QFile::encodeName(text).constData(), QFile::encodeName(at).constData()) == 0;
}

// What a link holds, as it was made; "<not a link>" for anything else.
inline QString LinkText(const QString& link)
{
    char held[4096] = {};
    const ssize_t size = readlink(QFile::encodeName(link).constData(), held, sizeof held);
    return size < 0 ? QStringLiteral("<not a link>") : QFile::decodeName(QByteArray(held, int(size)));
}

// Every entry of a folder, hidden ones too, by name.
inline QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}
