// Standard descriptors closed at the start are opened on /dev/null, and those left open stay
// where they were; each case runs in a child process of its own, whose descriptors it closes.
#include "StandardDescriptors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
std::string target(int descriptor)
{
    char path[4096];
    const ssize_t length = readlink(("/proc/self/fd/" + std::to_string(descriptor)).c_str(), path, sizeof path);
    return length < 0 ? std::string() : std::string(path, static_cast<std::size_t>(length));
}

// In a child: closes the descriptors, fills them, and exits with a bit set for each of 0..2
// that ended up wrong (closed, not /dev/null where it was closed, or moved where it was open).
int runInChild(const std::vector<int>& closed)
{
    const pid_t child = fork();
    if (child == 0)
    {
        std::string before[3];
        for (int descriptor = 0; descriptor <= 2; ++descriptor)
            before[descriptor] = target(descriptor);
        for (int descriptor : closed)
            close(descriptor);
        StandardDescriptors::openClosedOnes();
        int wrong = 0;
        for (int descriptor = 0; descriptor <= 2; ++descriptor)
        {
            const bool wasClosed = std::find(closed.begin(), closed.end(), descriptor) != closed.end();
            const std::string expected = wasClosed ? "/dev/null" : before[descriptor];
            if (fcntl(descriptor, F_GETFD) == -1 || target(descriptor) != expected)
                wrong |= 1 << descriptor;
        }
        _exit(wrong);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
}

TEST(StandardDescriptorsTest, ClosedOnesAreOpenedOnDevNullAndOpenOnesStay)
{
    struct Case
    {
        const char* name;
        std::vector<int> closed;
    };
    const Case cases[] = {
        {"none closed", {}},
        {"all three closed", {0, 1, 2}},
        {"standard error only", {2}},
        {"standard input only", {0}},
        {"input and error, output open between them", {0, 2}},
        {"output and error", {1, 2}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(0, runInChild(c.closed)) << c.name;
}
