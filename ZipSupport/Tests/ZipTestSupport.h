#pragma once
// Helpers shared by the ZIP tests: sandbox folders, programs run by argument
// vector (Info-ZIP, the fixture script), folder listings with contents, and
// a logger that records what the ZIP layer logs.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <ostream>
#include <vector>

#include "ILogInterface.h"
#include "TestSandbox.h"
#include "ZipLimits.h"

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QByteArray& bytes, std::ostream* out)
{
    if (bytes.size() > 64)
        *out << bytes.size() << " bytes " << bytes.left(32).toHex().constData() << "...";
    else
        *out << '"' << bytes.toHex().constData() << '"';
}
inline void PrintTo(const QStringList& list, std::ostream* out)
{
    *out << '[';
    for (const QString& s : list)
        *out << '"' << s.toStdString() << "\" ";
    *out << ']';
}
QT_END_NAMESPACE

namespace ZipTest {

// A fresh folder (made with its parents) inside the test's sandbox.
inline QString Folder(const QString& relative)
{
    const QString path = QString::fromStdString(TestSandboxRoot()) + "/" + relative;
    QDir().mkpath(path);
    return path;
}

inline QString SandboxPath(const QString& relative)
{
    return QString::fromStdString(TestSandboxRoot()) + "/" + relative;
}

inline bool WriteFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

inline QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

struct RunResult {
    int exitCode = -1;
    QByteArray output;
};

// Runs a program with an argument vector (no shell) in a working folder.
inline RunResult RunProgram(const QString& program, const QStringList& arguments,
                     const QString& workingFolder = QString())
{
    QProcess process;
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    RunResult result;
    if (!process.waitForStarted(10000) || !process.waitForFinished(120000))
        return result;
    result.output = process.readAll();
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return result;
}

// Writes the fixture script's archives ("known" or "hostile") into a folder.
inline QString MakeFixtures(const QString& kind)
{
    const QString folder = Folder("fixtures-" + kind);
    const RunResult result = RunProgram(QStringLiteral("python3"),
                                 {QStringLiteral("-I"), QString::fromUtf8(ZIP_FIXTURES_SCRIPT),
                                  kind, folder});
    EXPECT_EQ(result.exitCode, 0) << result.output.constData();
    return folder;
}

// An archive of one stored file (Info-ZIP's zip), whose CRC is then changed
// in the local header (offset 14) and in the central directory (offset 16 of
// its record): the entry opens and reads, and fails only at its end, once
// whatever it needed is made.
inline QString MakeZipWithWrongCrc(const QString& name, const QString& entry, const QByteArray& data)
{
    const QString source = Folder("source-" + name);
    EXPECT_TRUE(WriteFile(source + "/" + entry, data));
    const RunResult made = RunProgram("zip", {"-q", "-X", "-0", SandboxPath(name), entry}, source);
    EXPECT_EQ(made.exitCode, 0) << made.output.constData();
    QByteArray bytes = ReadFile(SandboxPath(name));
    const int central = bytes.indexOf(QByteArray("PK\x01\x02", 4));
    EXPECT_TRUE(bytes.startsWith(QByteArray("PK\x03\x04", 4)));
    EXPECT_GT(central, 0);
    if (central > 0) {
        bytes[14] = char(bytes[14] ^ 0x55);
        bytes[central + 16] = char(bytes[central + 16] ^ 0x55);
    }
    EXPECT_TRUE(WriteFile(SandboxPath(name), bytes));
    return SandboxPath(name);
}

// Every file, folder and link below a folder (relative paths, folders with a
// trailing '/', links with their target, files with a hash of their bytes),
// sorted: equal listings mean nothing was added, removed or changed.
inline QStringList Listing(const QString& folder)
{
    QStringList lines;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                                QDir::System,
                    QDirIterator::Subdirectories);
    const QDir base(folder);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        const QString relative = base.relativeFilePath(info.filePath());
        if (info.isSymLink())
            lines << relative + " -> " + info.symLinkTarget();
        else if (info.isDir())
            lines << relative + "/";
        else
            lines << relative + " " +
                         QCryptographicHash::hash(ReadFile(info.filePath()),
                                                  QCryptographicHash::Sha1)
                             .toHex();
    }
    lines.sort();
    return lines;
}

// Records every message the Qt-side log delivers while it lives.
class RecordingLogger : public Quorvel::ILogInterface {
public:
    struct Line {
        int severity;
        QString message;
        QString location;
    };
    void log(Severity severity, const QString& message, const QString& location) override
    {
        mLines.push_back({severity, message, location});
    }
    const std::vector<Line>& Lines() const { return mLines; }
    bool Has(const QString& message, const QString& location) const
    {
        for (const Line& line : mLines)
            if (line.message == message && line.location == location &&
                line.severity == cAssert)
                return true;
        return false;
    }
    void Clear() { mLines.clear(); }

private:
    std::vector<Line> mLines;
};

// Restores the process-wide limits after a test that lowers them.
class ScopedLimits {
public:
    ScopedLimits() = default;
    ~ScopedLimits() { Quorvel::ZipLimits::GetInstance().Reset(); }
    ScopedLimits(const ScopedLimits&) = delete;
    ScopedLimits& operator=(const ScopedLimits&) = delete;
};

}  // namespace ZipTest
