// The lock beside a track's table: one game at a time, a bounded wait, and no lock taken
// through whatever else stands at its name.
#include "TableLock.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sys/stat.h>
#include <unistd.h>

// The lock sits beside the table as the table's path plus ".lock", as the expected message shows.
TEST(TableLock, OneGameAtATimeAndTheWaitIsBounded)
{
    TempFolder folder;
    const std::string table = folder.path() + "Oval.sde";
    {
        const TableLock held(table);
        ASSERT_TRUE(held.isHeld()) << held.getError();
        const auto start = std::chrono::steady_clock::now();
        // A second lock on the same table with a 200 ms wait must fail only after waiting at least
        // that long, and well under two seconds.
        const TableLock other(table, 200);
        const auto waitedMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        EXPECT_FALSE(other.isHeld());
        EXPECT_EQ(other.getError(), table + ".lock is held by another game on this folder");
        EXPECT_GE(waitedMs, 200);
        EXPECT_LT(waitedMs, 2000);
    }
    // A lock with no wait succeeds only if the first holder released the lock when it went out of
    // scope.
    const TableLock afterwards(table, 0);
    EXPECT_TRUE(afterwards.isHeld()) << "released with its holder: " << afterwards.getError();
}

TEST(TableLock, WhatElseStandsAtTheLocksNameIsLeftAlone)
{
    TempFolder folder, outside;
    const std::string elsewhere = outside.write("notes.txt", "someone else's file");
    struct Case
    {
        const char* what;
        const char* table;
        // Each case puts a non-regular entry where the lock file would go, before the lock is
        // attempted.
        void (*make)(const std::string& lock, const std::string& elsewhere);
        const char* problem;
    };
    const Case cases[] = {
        {"a folder", "Folder.sde", [](const std::string& lock, const std::string&) { ::mkdir(lock.c_str(), 0700); },
         "Is a directory"},
        {"a link to a file elsewhere", "Link.sde",
         [](const std::string& lock, const std::string& target) { ::symlink(target.c_str(), lock.c_str()); },
         "a link, not a file"},
        {"a FIFO", "Fifo.sde", [](const std::string& lock, const std::string&) { ::mkfifo(lock.c_str(), 0600); },
         "not a regular file"},
    };
    alarm(20);  // a FIFO opened to wait for its other end would hang the test
    for (const Case& c : cases)
    {
        const std::string table = folder.path() + c.table;
        // kSuffix is appended to the table's name, giving the lock's path.
        c.make(table + TableLock::kSuffix, elsewhere);
        const TableLock lock(table, 0);
        EXPECT_FALSE(lock.isHeld()) << c.what;
        // The message names the lock path and the kind of entry found.
        EXPECT_EQ(lock.getError(), "cannot lock " + table + ".lock: " + c.problem) << c.what;
    }
    alarm(0);
    // The linked file keeps its text, so nothing was written through the link.
    EXPECT_EQ(TempFolder::read(elsewhere), "someone else's file");
}
