// Quorvel::FileHandler against the commands a user would take instead, on one
// generated tree of 2,000 files in 20 folders (200 MB): copying the tree
// against `cp -r` and against std::filesystem::copy in this process, removing
// a copy of it against `rm -rf`; replacing an existing copy of the tree, and
// one file of it 200 times over an existing one, against std::filesystem.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QString>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "FileHandler.h"

extern char** environ;

namespace {

// Runs a program by argument vector; its exit code.
int Run(const std::vector<std::string>& arguments)
{
    std::vector<char*> args;
    for (const std::string& argument : arguments)
        args.push_back(const_cast<char*>(argument.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    int status = 0;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0 ||
        waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

class BenchHandler : public Quorvel::FileHandler {
public:
    BenchHandler() = default;
    ~BenchHandler() override = default;
};

// The tree, made once in a folder of the temporary folder.
struct Tree {
    std::string root;
    std::string source;

    Tree()
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern =
            std::string(tmp && *tmp ? tmp : "/tmp") + "/file-handler-bench-XXXXXX";
        if (!mkdtemp(pattern.data()))
            std::abort();
        root = pattern;
        // The stand-in keeps file dates under its root: one of its own unless
        // another benchmark chose one already.
        setenv("STANDIN_ROOT", (root + "/standin").c_str(), 0);
        source = root + "/source";
        QRandomGenerator random(2000);
        QByteArray data(100 * 1024, 0);
        for (int i = 0; i < 2000; ++i) {
            random.fillRange(reinterpret_cast<quint32*>(data.data()), data.size() / 4);
            const QString path = QString::fromStdString(source) +
                                 QString("/folder%1/file%2.bin").arg(i % 20).arg(i);
            QDir().mkpath(QFileInfo(path).path());
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
                std::abort();
        }
    }
    ~Tree() { Run({"rm", "-rf", root}); }
};

const Tree& GetTree()
{
    static const Tree tree;
    return tree;
}

void FileHandlerCopyTree(benchmark::State& state)
{
    const Tree& tree = GetTree();
    BenchHandler handler;
    const std::string destination = tree.root + "/ours";
    for (auto _ : state) {
        if (!handler.copy(QString::fromStdString(tree.source), QString::fromStdString(destination),
                          nullptr))
            state.SkipWithError("the copy failed");
        state.PauseTiming();
        Run({"rm", "-rf", destination});
        state.ResumeTiming();
    }
}

void CpRecursiveTree(benchmark::State& state)
{
    const Tree& tree = GetTree();
    const std::string destination = tree.root + "/cp";
    for (auto _ : state) {
        if (Run({"cp", "-r", tree.source, destination}) != 0)
            state.SkipWithError("cp failed");
        state.PauseTiming();
        Run({"rm", "-rf", destination});
        state.ResumeTiming();
    }
}

void StdFilesystemCopyTree(benchmark::State& state)
{
    const Tree& tree = GetTree();
    const std::string destination = tree.root + "/std";
    for (auto _ : state) {
        std::error_code error;
        std::filesystem::copy(tree.source, destination, std::filesystem::copy_options::recursive,
                              error);
        if (error)
            state.SkipWithError("std::filesystem::copy failed");
        state.PauseTiming();
        Run({"rm", "-rf", destination});
        state.ResumeTiming();
    }
}

void FileHandlerRemoveTree(benchmark::State& state)
{
    const Tree& tree = GetTree();
    BenchHandler handler;
    const std::string victim = tree.root + "/victim";
    for (auto _ : state) {
        state.PauseTiming();
        Run({"cp", "-r", tree.source, victim});
        state.ResumeTiming();
        if (!handler.remove(QString::fromStdString(victim), true) ||
            QFileInfo::exists(QString::fromStdString(victim)))
            state.SkipWithError("the removal failed");
    }
}

void RmRecursiveTree(benchmark::State& state)
{
    const Tree& tree = GetTree();
    const std::string victim = tree.root + "/victim";
    for (auto _ : state) {
        state.PauseTiming();
        Run({"cp", "-r", tree.source, victim});
        state.ResumeTiming();
        if (Run({"rm", "-rf", victim}) != 0)
            state.SkipWithError("rm failed");
    }
}

// Every iteration replaces the copy the one before made (the first one made
// before the timing).
void FileHandlerReplaceTree(benchmark::State& state)
{
    const Tree& tree = GetTree();
    BenchHandler handler;
    const QString source = QString::fromStdString(tree.source);
    const QString destination = QString::fromStdString(tree.root + "/replaced");
    if (!handler.copy(source, destination, nullptr))
        state.SkipWithError("the first copy failed");
    for (auto _ : state) {
        if (!handler.copy(source, destination, nullptr))
            state.SkipWithError("the copy failed");
    }
    Run({"rm", "-rf", destination.toStdString()});
}

void StdFilesystemReplaceTree(benchmark::State& state)
{
    const Tree& tree = GetTree();
    const std::string destination = tree.root + "/std-replaced";
    std::error_code error;
    std::filesystem::copy(tree.source, destination, std::filesystem::copy_options::recursive,
                          error);
    for (auto _ : state) {
        std::filesystem::remove_all(destination, error);
        std::filesystem::copy(tree.source, destination, std::filesystem::copy_options::recursive,
                              error);
        if (error)
            state.SkipWithError("std::filesystem::copy failed");
    }
    Run({"rm", "-rf", destination});
}

constexpr int kReplacedFiles = 200;

void FileHandlerReplaceFile(benchmark::State& state)
{
    const Tree& tree = GetTree();
    BenchHandler handler;
    const QString source = QString::fromStdString(tree.source + "/folder0/file0.bin");
    const QString destination = QString::fromStdString(tree.root + "/replaced.bin");
    if (!handler.copy(source, destination, nullptr))
        state.SkipWithError("the first copy failed");
    for (auto _ : state) {
        for (int i = 0; i < kReplacedFiles; ++i) {
            if (!handler.copy(source, destination, nullptr))
                state.SkipWithError("the copy failed");
        }
    }
    QFile::remove(destination);
}

void StdFilesystemReplaceFile(benchmark::State& state)
{
    const Tree& tree = GetTree();
    const std::string source = tree.source + "/folder0/file0.bin";
    const std::string destination = tree.root + "/std-replaced.bin";
    std::error_code error;
    std::filesystem::copy_file(source, destination, error);
    for (auto _ : state) {
        for (int i = 0; i < kReplacedFiles; ++i) {
            std::filesystem::copy_file(source, destination,
                                       std::filesystem::copy_options::overwrite_existing, error);
            if (error)
                state.SkipWithError("std::filesystem::copy_file failed");
        }
    }
    std::filesystem::remove(destination, error);
}

}  // namespace

BENCHMARK(FileHandlerCopyTree)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(CpRecursiveTree)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(StdFilesystemCopyTree)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(FileHandlerRemoveTree)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(RmRecursiveTree)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(FileHandlerReplaceTree)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(StdFilesystemReplaceTree)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(FileHandlerReplaceFile)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(StdFilesystemReplaceFile)->Unit(benchmark::kMillisecond)->Iterations(5);
