// File opens counted by inotify.
#include "FileOpenCounter.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

// Nonblocking, so drain's read returns once the queue is empty instead of waiting. Close-on-exec
// keeps the descriptor out of programs the test starts.
FileOpenCounter::FileOpenCounter(const std::vector<std::string>& paths) : fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
    if (fd < 0)
        throw std::runtime_error(std::string("inotify: ") + std::strerror(errno));
    for (const std::string& path : paths)
    {
        // The closes too: two opens in a row, unread, would reach us as one event.
        const int watch = inotify_add_watch(fd, path.c_str(), IN_OPEN | IN_CLOSE);
        if (watch < 0)
            throw std::runtime_error(path + ": " + std::strerror(errno));
        // The watch descriptor leads each event back to its path. Every path starts at zero, so
        // opens can use at(), which throws for a path never watched.
        watched[watch] = path;
        counts[path] = 0;
    }
}

FileOpenCounter::~FileOpenCounter()
{
    close(fd);
}

int FileOpenCounter::opens(const std::string& path)
{
    drain();
    return counts.at(path);
}

void FileOpenCounter::drain()
{
    alignas(inotify_event) char buffer[4096];
    for (;;)
    {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        // Reading repeats until nothing is left, so every event queued before the call is counted.
        if (got <= 0)
            return;  // EAGAIN: every event so far is counted
        for (ssize_t at = 0; at < got;)
        {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // Close events are read only to keep two opens apart; they count for nothing.
            if (event->mask & IN_OPEN)
            {
                const auto path = watched.find(event->wd);
                if (path != watched.end())
                    ++counts[path->second];
            }
            // Each record is a header plus len name bytes. For a watched file itself len is 0, so
            // each step is one header.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
}
