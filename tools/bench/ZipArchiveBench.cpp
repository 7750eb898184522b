// Whole-archive extraction with Quorvel::ZipArchive and with
// ZipHelper::extractFiles against Info-ZIP's unzip
// on the same archive: about 64 MiB in a few hundred text and binary files,
// made by Info-ZIP's zip, once plain and once encrypted (-P). And the other
// way: ZipHelper::compressFolderContents of the same tree against zip -r at
// zip's default level, plain and with a password.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ZipArchive.h"
#include "ZipHelper.h"

extern char** environ;

namespace {

const char kPassword[] = "Bench-Pa55word";

// Runs a program by argument vector, its output discarded; its exit code.
int RunProgram(const std::vector<std::string>& arguments, const std::string& folder = "")
{
    std::vector<char*> args;
    for (const std::string& argument : arguments)
        args.push_back(const_cast<char*>(argument.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (!folder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = 0;
    const int started = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (started != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// The sources and both archives, made once in a folder of the temporary
// folder that is also the stand-in's root.
struct Archives {
    QString root;
    QString plain;
    QString encrypted;

    Archives()
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zip-bench-XXXXXX";
        if (!mkdtemp(pattern.data()))
            std::abort();
        setenv("STANDIN_ROOT", pattern.c_str(), 1);
        root = QString::fromStdString(pattern);
        const QString source = root + "/source";
        QRandomGenerator random(64);
        const QStringList words = {"printer", "ostrane", "page", "bleed", "marks", "job",
                                   "options", "export", "colour", "profile", "queue", "pdf"};
        for (int i = 0; i < 320; ++i) {
            QByteArray data;
            if (i % 3 == 2) {  // binary, incompressible
                data.resize(300000 + int(random.bounded(100000)));
                for (char& c : data)
                    c = char(random.bounded(256));
            } else {
                while (data.size() < 100000 + int(random.bounded(150000))) {
                    data += words[int(random.bounded(words.size()))].toLatin1();
                    data += random.bounded(9) == 0 ? '\n' : ' ';
                    data += QByteArray::number(random.bounded(100000));
                    data += ' ';
                }
            }
            const QString path = source + QString("/folder%1/file%2.%3")
                                              .arg(i % 12)
                                              .arg(i)
                                              .arg(i % 3 == 2 ? "bin" : "txt");
            QDir().mkpath(QFileInfo(path).path());
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
                std::abort();
        }
        plain = root + "/plain.zip";
        encrypted = root + "/encrypted.zip";
        const std::string folder = source.toStdString();
        if (RunProgram({"zip", "-q", "-r", plain.toStdString(), "."}, folder) != 0 ||
            RunProgram({"zip", "-q", "-r", "-P", kPassword, encrypted.toStdString(), "."},
                       folder) != 0)
            std::abort();
    }
    ~Archives() { QDir(root).removeRecursively(); }
};

const Archives& GetArchives()
{
    static const Archives archives;
    return archives;
}

QString FreshDestination(const QString& name)
{
    const QString destination = GetArchives().root + "/" + name;
    QDir(destination).removeRecursively();
    QDir().mkpath(destination);
    return destination;
}

void ZipExtractOurs(benchmark::State& state, bool encrypted)
{
    const Archives& archives = GetArchives();
    const QString password = encrypted ? QString(kPassword) : QString();
    for (auto _ : state) {
        state.PauseTiming();
        const QString destination = FreshDestination("ours");
        state.ResumeTiming();
        Quorvel::ZipArchive archive(encrypted ? archives.encrypted : archives.plain);
        int extracted = 0;
        for (archive.StartIterate(); !archive.AtEnd(); archive.Next())
            extracted += archive.ExtractCurrent(destination, password) ? 1 : 0;
        if (extracted < 320)
            state.SkipWithError("an entry failed");
    }
}

void ZipExtractUnzip(benchmark::State& state, bool encrypted)
{
    const Archives& archives = GetArchives();
    for (auto _ : state) {
        state.PauseTiming();
        const std::string destination = FreshDestination("theirs").toStdString();
        state.ResumeTiming();
        std::vector<std::string> arguments = {"unzip", "-o", "-q"};
        if (encrypted) {
            arguments.push_back("-P");
            arguments.push_back(kPassword);
        }
        arguments.push_back((encrypted ? archives.encrypted : archives.plain).toStdString());
        arguments.push_back("-d");
        arguments.push_back(destination);
        if (RunProgram(arguments) != 0)
            state.SkipWithError("unzip failed");
    }
}

// The one-call helper on the same archives.
void ZipHelperExtract(benchmark::State& state, bool encrypted)
{
    const Archives& archives = GetArchives();
    for (auto _ : state) {
        state.PauseTiming();
        const QString destination = FreshDestination("helper");
        state.ResumeTiming();
        if (!ZipHelper::extractFiles(encrypted ? archives.encrypted : archives.plain, destination,
                                     encrypted, QString(kPassword), false))
            state.SkipWithError("extractFiles failed");
    }
}

// zip's default level, which zlib's default is too.
const int kCompressLevel = 6;

void ZipCompressOurs(benchmark::State& state, bool encrypted)
{
    const Archives& archives = GetArchives();
    const QString archive = archives.root + "/ours.zip";
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(archive);
        state.ResumeTiming();
        if (!ZipHelper::compressFolderContents(archives.root + "/source", archive, encrypted,
                                               QString(kPassword), kCompressLevel))
            state.SkipWithError("compressing failed");
    }
}

void ZipCompressZip(benchmark::State& state, bool encrypted)
{
    const Archives& archives = GetArchives();
    const std::string archive = (archives.root + "/theirs.zip").toStdString();
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(QString::fromStdString(archive));
        state.ResumeTiming();
        std::vector<std::string> arguments = {"zip", "-r", "-q",
                                              "-" + std::to_string(kCompressLevel)};
        if (encrypted) {
            arguments.push_back("-P");
            arguments.push_back(kPassword);
        }
        arguments.push_back(archive);
        arguments.push_back(".");
        if (RunProgram(arguments, (archives.root + "/source").toStdString()) != 0)
            state.SkipWithError("zip failed");
    }
}

}  // namespace

BENCHMARK_CAPTURE(ZipCompressOurs, plain, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(ZipCompressZip, plain, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(ZipCompressOurs, encrypted, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(ZipCompressZip, encrypted, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(ZipExtractOurs, plain, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(ZipExtractUnzip, plain, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(ZipHelperExtract, plain, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(ZipHelperExtract, encrypted, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(ZipExtractOurs, encrypted, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(ZipExtractUnzip, encrypted, true)->Unit(benchmark::kMillisecond)->UseRealTime();
