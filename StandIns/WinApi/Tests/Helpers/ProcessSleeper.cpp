// A second process for the process tests: it writes one byte ('r') to its
// standard output once it runs, then waits until its standard input ends and
// exits with 0. With the argument "children N" it first starts N copies of
// itself (each told the same way) and waits for them too.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

void WaitForEndOfInput()
{
    char c;
    while (read(0, &c, 1) > 0) {
    }
}

struct Child {
    pid_t pid = -1;
    int input = -1;
};

// A copy of this program whose input is a pipe that this process holds.
Child StartChild(const char* self)
{
    Child started;
    int input[2], output[2];
    if (pipe2(input, O_CLOEXEC) != 0 || pipe2(output, O_CLOEXEC) != 0)
        return started;
    const pid_t child = fork();
    if (child == 0) {
        dup2(input[0], 0);
        dup2(output[1], 1);
        close(input[1]);
        close(output[0]);
        execl("/proc/self/exe", self, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(input[0]);
    close(output[1]);
    char ready = 0;
    if (read(output[0], &ready, 1) == 1) {
        started.pid = child;
        started.input = input[1];
    }
    close(output[0]);
    return started;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<Child> children;
    if (argc == 3 && std::strcmp(argv[1], "children") == 0)
        for (int i = std::atoi(argv[2]); i > 0; --i)
            children.push_back(StartChild(argv[0]));
    if (write(1, "r", 1) != 1)
        return 1;
    WaitForEndOfInput();
    for (const Child& child : children) {
        close(child.input);
        if (child.pid > 0)
            waitpid(child.pid, nullptr, 0);
    }
    return 0;
}
