// A child process's write, held at a point until the test releases or kills it.
#include "HeldWriter.h"

#include <csignal>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

HeldWriter::HeldWriter(const Write& write)
{
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return;
    child = ::fork();
    if (child == 0)
    {
        ::close(ends[0]);
        const int childEnd = ends[1];
        // A test that died leaves no child waiting for ever: its end closes, the read ends.
        const auto hold = [childEnd] {
            char said = 'h';
            if (::send(childEnd, &said, 1, MSG_NOSIGNAL) != 1 || ::recv(childEnd, &said, 1, 0) != 1)
                ::_exit(3);
        };
        ::_exit(write(hold) ? 0 : 1);
    }
    ::close(ends[1]);
    if (child < 0)
        ::close(ends[0]);
    else
        testEnd = ends[0];
}

HeldWriter::~HeldWriter()
{
    if (child > 0)
        kill();
    if (testEnd >= 0)
        ::close(testEnd);
}

bool HeldWriter::waitUntilHeld()
{
    char said = 0;
    return testEnd >= 0 && ::recv(testEnd, &said, 1, 0) == 1;
}

int HeldWriter::release()
{
    const char go = 'g';
    ::send(testEnd, &go, 1, MSG_NOSIGNAL);
    return waitForEnd();
}

void HeldWriter::kill()
{
    // Never kill(-1): that would be every process the test may signal.
    if (child > 0)
        ::kill(child, SIGKILL);
    waitForEnd();
}

int HeldWriter::waitForEnd()
{
    int status = -1;
    if (child > 0)
        ::waitpid(child, &status, 0);
    child = -1;
    return status;
}
