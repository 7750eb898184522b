#include "JobStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "GBuffer.h"

namespace {

void WriteAll(int file, const unsigned char* bytes, size_t n)
{
    while (n > 0) {
        const ssize_t written = write(file, bytes, n);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            throw std::runtime_error(std::string("cannot write a job: ") + std::strerror(errno));
        bytes += written;
        n -= size_t(written);
    }
}

}  // namespace

std::string JobStore::Store(int32_t messageID, int32_t senderProcessID, const GBuffer& data)
{
    const std::string leaf =
        std::to_string(++mSequence) + "-" + std::to_string(messageID) + "-" + std::to_string(senderProcessID);
    const std::string temporary = mFolder + "/." + leaf + ".part";
    const std::string final = mFolder + "/" + leaf + ".job";
    const int file = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (file < 0)
        throw std::runtime_error(std::string("cannot create a job: ") + std::strerror(errno));
    try {
        WriteAll(file, data.GetPtr(), size_t(data.GetLength()));
    } catch (...) {
        close(file);
        unlink(temporary.c_str());
        throw;
    }
    if (close(file) != 0 || std::rename(temporary.c_str(), final.c_str()) != 0) {
        unlink(temporary.c_str());
        throw std::runtime_error(std::string("cannot store a job: ") + std::strerror(errno));
    }
    return final;
}
