#include "FilterBenchFiles.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

extern char** environ;

namespace FilterBench {

namespace {

// Never destroyed, so that the path outlives the removal at exit.
const std::string* gFolder = nullptr;

void RemoveFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(*gFolder, ignored);
}

}  // namespace

const std::string& Folder()
{
    if (!gFolder) {
        std::string pattern = std::filesystem::temp_directory_path().string() + "/filter-bench-XXXXXX";
        if (!mkdtemp(pattern.data()))
            std::abort();
        gFolder = new std::string(pattern);
        std::atexit(RemoveFolder);
    }
    return *gFolder;
}

std::string Write(const std::string& name, const std::string& bytes)
{
    const std::string path = Folder() + "/" + name;
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    return path;
}

int Run(const std::vector<std::string>& argv)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const int started = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (started != 0 || waitpid(pid, &status, 0) < 0)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Pdf(const std::string& stream, const std::string& entries)
{
    std::string pdf = "%PDF-1.5\n";
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] >>",
        "<< /Length " + std::to_string(stream.size()) + " " + entries + " >>\nstream\n" + stream + "\nendstream",
    };
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = pdf.size();
    pdf += "xref\n0 5\n0000000000 65535 f \n";
    for (size_t offset : offsets) {
        char line[21];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        pdf += line;
    }
    return pdf + "trailer\n<< /Size 5 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
}

}  // namespace FilterBench
