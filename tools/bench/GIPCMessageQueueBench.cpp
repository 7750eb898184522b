// A message queue's add and read of one record against a pipe's write and
// read of the same bytes (64 B, 4 KiB and the largest record, 32,740 B), and
// the registrations of one process looked up in a full table.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "GIPCMessageQueue.h"
#include "GIPCMessageQueueMgr.h"
#include "GSessionInfo.h"
#include "GShMemID.h"

namespace {

char sSandbox[] = "/tmp/standin-ipc-bench-XXXXXX";

void RemoveSandbox()
{
    std::error_code ignored;
    std::filesystem::remove_all(sSandbox, ignored);
}

// The kernel objects go to a sandbox of their own unless a root is given.
void StartMessaging()
{
    static const bool started = [] {
        if (!std::getenv("STANDIN_ROOT") && mkdtemp(sSandbox)) {
            std::atexit(RemoveSandbox);
            setenv("STANDIN_ROOT", sSandbox, 1);
        }
        GShMemID::Initialize();
        return true;
    }();
    (void)started;
}

GBuffer Payload(int64_t size)
{
    return GBuffer(std::string(size_t(size), 'm').c_str());
}

void QueueAddAndRead(benchmark::State& state)
{
    StartMessaging();
    bool created = false;
    GIPCMessageQueue queue(GSessionInfo::GetInstance()->GetSessionID(), 4711, 1, created);
    const GBuffer data = Payload(state.range(0));
    GTable<GSmartPtr<GIPCMessage>> messages;
    for (auto _ : state) {
        if (!queue.TryToAddRawMessage(1, 7, data))
            state.SkipWithError("not added");
        queue.ReadPendingMessages(messages);
        benchmark::DoNotOptimize(messages[0]->GetRawMessageData().GetPtr());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

void PipeWriteAndRead(benchmark::State& state)
{
    int ends[2];
    if (pipe(ends) != 0)
        return state.SkipWithError("no pipe");
    fcntl(ends[1], F_SETPIPE_SZ, 1 << 16);
    const std::string data(size_t(state.range(0)), 'm');
    std::string received(data.size(), '\0');
    for (auto _ : state) {
        if (write(ends[1], data.data(), data.size()) != ssize_t(data.size()))
            state.SkipWithError("short write");
        for (size_t got = 0; got < received.size();) {
            const ssize_t n = read(ends[0], &received[got], received.size() - got);
            if (n <= 0)
                return state.SkipWithError("short read");
            got += size_t(n);
        }
        benchmark::DoNotOptimize(received.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
    close(ends[0]);
    close(ends[1]);
}

void RegistrationsOfOneProcessInAFullTable(benchmark::State& state)
{
    StartMessaging();
    GIPCMessageQueueMgr table(GIPCMessageQueueMgr::cTestTable);
    for (int32_t i = 0; i < GIPCMessageQueueMgr::cMaxEntries; ++i)
        table.Register(i % 100 == 0 ? 77 : 1000 + i);
    GTable<int32_t> ids;
    int32_t session = 0;
    for (auto _ : state) {
        table.GetRegistered(77, session, ids);
        benchmark::DoNotOptimize(ids.GetCount());
    }
}

}  // namespace

BENCHMARK(QueueAddAndRead)->Arg(64)->Arg(4096)->Arg(32740);
BENCHMARK(PipeWriteAndRead)->Arg(64)->Arg(4096)->Arg(32740);
BENCHMARK(RegistrationsOfOneProcessInAFullTable);
