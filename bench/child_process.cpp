#include "bench/child_process.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace bench {

ChildProcess::ChildProcess(const std::function<bool(int out)>& work)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return;
    m_child = fork();
    if (m_child < 0) {
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        return;
    }
    if (m_child == 0) {
        close(pipeEnds[0]);
        _exit(work(pipeEnds[1]) ? 0 : 1);
    }
    close(pipeEnds[1]);
    m_in = pipeEnds[0];
}

ChildProcess::~ChildProcess()
{
    if (m_in >= 0)
        close(m_in);
    if (m_child > 0)
        waitpid(m_child, nullptr, 0);
}

bool ChildProcess::read(void* data, std::size_t size)
{
    if (!isRunning())
        return false;
    char* at = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t got = ::read(m_in, at, size);
        if (got <= 0)
            return false;
        at += got;
        size -= std::size_t(got);
    }
    return true;
}

bool ChildProcess::waitForData(double seconds)
{
    pollfd watch { m_in, POLLIN, 0 };
    return isRunning() && poll(&watch, 1, int(seconds * 1000)) == 1;
}

void ChildProcess::kill()
{
    if (isRunning())
        ::kill(m_child, SIGKILL);
}

bool writeAll(int out, const void* data, std::size_t size)
{
    const char* at = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = write(out, at, size);
        if (written <= 0)
            return false;
        at += written;
        size -= std::size_t(written);
    }
    return true;
}

} // namespace bench
