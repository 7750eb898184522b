#include "PeFixture.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <system_error>

namespace {

// Runs a program by argument vector; its standard output goes to `output`.
// True when it exits with 0.
bool Run(const std::vector<std::string>& command, std::string& output)
{
    std::vector<char*> arguments;
    for (const std::string& argument : command)
        arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    int channel[2];
    if (pipe(channel) != 0)
        return false;
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        close(channel[0]);
        dup2(channel[1], 1);
        execv(arguments[0], arguments.data());
        _exit(127);
    }
    close(channel[1]);
    output.clear();
    char buffer[4096];
    ssize_t n;
    while ((n = read(channel[0], buffer, sizeof buffer)) > 0)
        output.append(buffer, size_t(n));
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string Joined(const std::vector<std::string>& command)
{
    std::string text;
    for (const std::string& argument : command)
        text += (text.empty() ? "" : " ") + argument;
    return text;
}

}  // namespace

std::string BuildPeFixture(const std::string& name, PeWidth width, const std::string& folder,
                           std::string& error, const std::string& output)
{
    const bool wide = width == PeWidth::k64;
    const std::string suffix = wide ? "-64" : "-32";
    const std::string object = folder + "/" + name + suffix + ".o";
    const std::string image = output.empty() ? folder + "/" + name + suffix + ".dll" : output;
    std::error_code made;
    std::filesystem::create_directories(folder, made);
    const std::vector<std::vector<std::string>> steps = {
        {wide ? PE_WINDRES_64 : PE_WINDRES_32, "--preprocessor=cat", "-i",
         std::string(PE_FIXTURE_FOLDER) + "/" + name + ".rc", "-o", object},
        {wide ? PE_LD_64 : PE_LD_32, "--dll", "-e", "0", "-o", image, object},
    };
    std::string ignored;
    for (const auto& step : steps) {
        if (!Run(step, ignored)) {
            error = "failed: " + Joined(step);
            return std::string();
        }
    }
    return image;
}

bool ReadPeFacts(const std::string& image, PeFacts& facts, std::string& error)
{
    const std::vector<std::string> command = {PE_PYTHON, std::string(PE_FIXTURE_FOLDER) + "/pe_facts.py",
                                              image};
    std::string text;
    if (!Run(command, text)) {
        error = "failed: " + Joined(command);
        return false;
    }
    facts = PeFacts();
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream in(line);
        std::string kind;
        in >> kind;
        if (kind == "magic") {
            in >> std::hex >> facts.magic;
        } else if (kind == "noversion") {
            facts.hasVersion = false;
        } else if (kind == "fixed") {
            facts.hasFixed = true;
            in >> facts.fileVersionMS >> facts.fileVersionLS;
        } else if (kind == "product") {
            in >> facts.productVersionMS >> facts.productVersionLS;
        } else if (kind == "translation") {
            uint32_t language = 0, codePage = 0;
            in >> language >> codePage;
            facts.translations.emplace_back(uint16_t(language), uint16_t(codePage));
        } else if (kind == "string") {
            std::string table;
            in >> table;
            std::string rest;
            std::getline(in, rest);
            facts.fileVersions.emplace_back(table, rest.empty() ? rest : rest.substr(1));
        }
    }
    return true;
}
