#pragma once
#include <QList>
#include <QString>
#include <QStringList>

namespace Quorvel {

// The table that maps a Mac file type and creator to a PC extension, read
// from an XML file: the child elements "Record" of the root element, in
// document order, each with the attributes "PCExtension" (with its dot),
// "Type", "Creator" and "Program" (a missing one is empty). A Creator of
// "????" matches any creator of its Type.
//
// One process-wide instance, made by createPcExchange and destroyed by
// release (or by BasicQtInitializer). Built and released while no other
// thread reads it; lookups change nothing, so any thread may read.
class PcExchange {
public:
    struct Entry {
        QString PCExtension;
        QString Type;
        QString Creator;
        QString Program;
    };

    // Replaces the instance with a table read from `path`. A file that does
    // not parse or has no "Record" gives an empty table (and a log line).
    static PcExchange* createPcExchange(const QString& path);
    static PcExchange* instance();
    static void release();

    // The extension of the first row with this type and creator; else that of
    // the last wildcard row of the type. Exact and case-sensitive.
    bool findExtension(const QString& type, const QString& creator, QString& extension) const;
    // The extension of the first row of this program.
    bool findExtension(const QString& program, QString& extension) const;
    // Type and creator of the first row of this extension, case ignored.
    bool findFileTypeAndCreator(const QString& extension, QString& type, QString& creator) const;
    // Every row's Program, in table order, duplicates and empty ones kept.
    QStringList getAllEntries() const;

    // Copies share the rows.
    PcExchange(const PcExchange&) = default;
    PcExchange& operator=(const PcExchange&) = default;
    virtual ~PcExchange();

protected:
    explicit PcExchange(const QString& path);

private:
    QList<Entry> mEntries;
};

}  // namespace Quorvel
