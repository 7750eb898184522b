#include "PcExchange.h"

#include <QDomDocument>
#include <QDomElement>
#include <QFile>

#include "ILogInterface.h"

namespace Quorvel {

namespace {

PcExchange* sInstance = nullptr;

const QString kRecord = QStringLiteral("Record");
const QString kWildcard = QStringLiteral("????");

}  // namespace

PcExchange::PcExchange(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    QDomDocument document;
    const QDomElement root =
        document.setContent(&file) ? document.documentElement() : QDomElement();
    if (root.firstChildElement(kRecord).isNull()) {
        log_assert(QStringLiteral("Can't read mac file types / extension correspondance table"),
                   QStringLiteral("Quorvel::PcExchange::PcExchange"));
        return;
    }
    for (QDomElement record = root.firstChildElement(kRecord); !record.isNull();
         record = record.nextSiblingElement(kRecord)) {
        mEntries.append({record.attribute(QStringLiteral("PCExtension")),
                         record.attribute(QStringLiteral("Type")),
                         record.attribute(QStringLiteral("Creator")),
                         record.attribute(QStringLiteral("Program"))});
    }
}

PcExchange::~PcExchange() = default;

PcExchange* PcExchange::createPcExchange(const QString& path)
{
    release();
    sInstance = new PcExchange(path);
    return sInstance;
}

PcExchange* PcExchange::instance()
{
    return sInstance;
}

void PcExchange::release()
{
    delete sInstance;
    sInstance = nullptr;
}

bool PcExchange::findExtension(const QString& type, const QString& creator,
                               QString& extension) const
{
    QString wildcardExtension;
    for (const Entry& entry : mEntries) {
        if (entry.Type != type)
            continue;
        if (entry.Creator == kWildcard)
            wildcardExtension = entry.PCExtension;
        if (entry.Creator == creator) {
            extension = entry.PCExtension;
            return true;
        }
    }
    extension = wildcardExtension;
    return !wildcardExtension.isEmpty();
}

bool PcExchange::findExtension(const QString& program, QString& extension) const
{
    for (const Entry& entry : mEntries) {
        if (entry.Program == program) {
            extension = entry.PCExtension;
            return true;
        }
    }
    return false;
}

bool PcExchange::findFileTypeAndCreator(const QString& extension, QString& type,
                                        QString& creator) const
{
    for (const Entry& entry : mEntries) {
        if (entry.PCExtension.compare(extension, Qt::CaseInsensitive) == 0) {
            type = entry.Type;
            creator = entry.Creator;
            return true;
        }
    }
    return false;
}

QStringList PcExchange::getAllEntries() const
{
    QStringList programs;
    for (const Entry& entry : mEntries)
        programs << entry.Program;
    return programs;
}

}  // namespace Quorvel
