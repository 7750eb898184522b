#pragma once
// Helpers of the writer's tests: the records of an archive as an independent
// parser (zip_layout.py) sees them, Info-ZIP's unzip and zipinfo, sources with
// chosen dates, and the name record as the format lays it out.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

#include <sys/time.h>

#include "ZipArchive.h"
#include "ZipTestSupport.h"

namespace ZipTest {

// The central-directory entries with their local records, in order.
inline QJsonArray Layout(const QString& archive)
{
    const RunResult result = RunProgram(
        QStringLiteral("python3"), {QStringLiteral("-I"), QString::fromUtf8(ZIP_LAYOUT_SCRIPT), archive});
    EXPECT_EQ(result.exitCode, 0) << result.output.constData();
    return QJsonDocument::fromJson(result.output).array();
}

// The name record as the writers store it: D3 D7, the 16-bit little-endian
// length, the UTF-8 mark and the name.
inline QString NameRecordHex(const QString& name)
{
    const QByteArray data = QByteArray("\xEF\xBB\xBF") + name.toUtf8();
    QByteArray record("\xD3\xD7", 2);
    const int n = data.size();
    record += char(n & 0xFF);
    record += char(n >> 8);
    return QString::fromLatin1((record + data).toHex());
}

inline RunResult Unzip(const QString& archive, const QString& destination,
                       const QString& password = QString())
{
    QStringList arguments = {QStringLiteral("-o"), QStringLiteral("-q")};
    if (!password.isEmpty())
        arguments << QStringLiteral("-P") << password;
    return RunProgram(QStringLiteral("unzip"),
                      arguments + QStringList{archive, QStringLiteral("-d"), destination});
}

// Sets a file's or folder's last-write time (whole seconds since 1970 UTC).
inline void SetModified(const QString& path, time_t seconds)
{
    const timeval times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(utimes(QFile::encodeName(path).constData(), times), 0) << path.toStdString();
}

// A tree of the kinds of sources that matter: text that deflates, random
// bytes across several buffer sizes, an empty file, nested and empty
// folders. Paths relative to the tree, folders with a trailing "/", parents
// before their contents.
inline QStringList MakeTree(const QString& root)
{
    QRandomGenerator random(20110314);
    QByteArray binary(70000, '\0');
    for (char& c : binary)
        c = char(random.bounded(256));
    QByteArray text;
    for (int i = 0; text.size() < 200000; ++i)
        text += "line " + QByteArray::number(i) + " of a job options file\n";
    EXPECT_TRUE(WriteFile(root + "/text.txt", text));
    EXPECT_TRUE(WriteFile(root + "/binary.bin", binary));
    EXPECT_TRUE(WriteFile(root + "/empty.txt", QByteArray()));
    EXPECT_TRUE(WriteFile(root + "/one/two/deep.txt", "deep\n"));
    EXPECT_TRUE(WriteFile(root + "/one/4096.bin", binary.left(4096)));
    QDir().mkpath(root + "/one/empty");
    return {"text.txt", "binary.bin", "empty.txt", "one/", "one/two/", "one/two/deep.txt",
            "one/4096.bin", "one/empty/"};
}

}  // namespace ZipTest

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace ZipTest {

// Runs a program whose arguments are bytes, not text (a password in a code
// page other than the locale's); output and errors together.
inline RunResult RunBytes(const std::vector<std::string>& arguments)
{
    RunResult result;
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 2);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    pid_t pid = 0;
    const int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    char buffer[4096];
    ssize_t n = 0;
    while ((n = read(pipeEnds[0], buffer, sizeof buffer)) > 0)
        result.output.append(buffer, int(n));
    close(pipeEnds[0]);
    int status = 0;
    if (started == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    return result;
}

}  // namespace ZipTest
