// Whole-or-nothing writes of one file: a killed writer leaves the old file, and its temporary is
// told apart from the player's files and removed, while a live writer's is left to it.
#include "AtomicFile.h"
#include "FileGroupWrite.h"
#include "FolderManager.h"
#include "HeldWriter.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

TEST(AtomicFileTest, ReplacesTheFileAndLeavesNoTemporary)
{
    TempFolder temp;
    const std::string path = temp.write("track.map", "old");
    ASSERT_TRUE(writeFileAtomically(path, "new content"));
    EXPECT_EQ("new content", TempFolder::read(path));
    EXPECT_EQ((std::vector<std::string>{".", "..", "track.map"}), FolderManager::getFileList(temp.path()));
    struct stat info;
    ASSERT_EQ(0, stat(path.c_str(), &info));
    EXPECT_EQ(0u, info.st_mode & 0022u) << "never group- or world-writable";
}

TEST(AtomicFileTest, AFailedWriteKeepsTheOldFile)
{
    TempFolder temp;
    const std::string path = temp.write("quillmor.cfg", "old");
    // A folder where the file should be: the rename fails after the data was written.
    std::string error;
    EXPECT_FALSE(writeFileAtomically(temp.path() + "missing/x.cfg", "data", &error));
    EXPECT_NE(std::string::npos, error.find("missing/x.cfg"));
    FolderManager::createFolder(temp.path() + "dir");
    EXPECT_FALSE(writeFileAtomically(temp.path() + "dir", "data", &error));
    EXPECT_EQ("old", TempFolder::read(path));
    EXPECT_EQ((std::vector<std::string>{".", "..", "dir", "quillmor.cfg"}), FolderManager::getFileList(temp.path()))
        << "no temporary file left behind";
}

namespace
{
int writerSaysHalfway = -1;

// Runs in the writer when its write reaches the size limit: the temporary then holds the first
// part of the file. It tells the test so, and waits there to be killed.
void reportHalfwayAndWait(int)
{
    const char halfway = 'h';
    if (write(writerSaysHalfway, &halfway, 1) != 1)
        _exit(3);
    for (;;)
        pause();
}
}

TEST(AtomicFileTest, AWriterKilledMidwayLeavesThePreviousFile)
{
    TempFolder temp;
    const std::string path = temp.write("quillmor.cfg", "the settings of yesterday");
    constexpr rlim_t kWrittenBeforeTheKill = 64u << 10;
    int pipeEnds[2];
    ASSERT_EQ(0, pipe(pipeEnds));
    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0)
    {
        // The write stops at the size limit, with part of the new content in the temporary.
        close(pipeEnds[0]);
        writerSaysHalfway = pipeEnds[1];
        std::signal(SIGXFSZ, reportHalfwayAndWait);
        const struct rlimit limit{kWrittenBeforeTheKill, kWrittenBeforeTheKill};
        setrlimit(RLIMIT_FSIZE, &limit);
        writeFileAtomically(path, std::string(4 * kWrittenBeforeTheKill, 'x'));
        _exit(0);
    }
    close(pipeEnds[1]);
    char said = 0;
    const ssize_t got = read(pipeEnds[0], &said, 1);
    close(pipeEnds[0]);
    kill(writer, SIGKILL);
    int status = 0;
    waitpid(writer, &status, 0);
    ASSERT_EQ(1, got) << "the writer never got halfway";
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    EXPECT_EQ("the settings of yesterday", TempFolder::read(path));
    const std::vector<std::string> files = FolderManager::getFileList(temp.path());
    ASSERT_EQ(4u, files.size()) << "the settings and the temporary the writer was killed in";
    ASSERT_FALSE(temporaryTag(files[3]).empty()) << files[3];
    EXPECT_EQ(std::string(kWrittenBeforeTheKill, 'x'), TempFolder::read(temp.path() + files[3]))
        << "killed with part of the new content written";
}

TEST(AtomicFileTest, ATargetThatIsNoFileIsLeftAlone)
{
    TempFolder temp;
    const std::string fifo = temp.path() + "ghost.sde.shadow";
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
    std::string error;
    EXPECT_FALSE(writeFileAtomically(fifo, "a ghost", &error));
    EXPECT_NE(std::string::npos, error.find("ghost.sde.shadow': not a regular file")) << error;
    struct stat info{};
    ASSERT_EQ(0, stat(fifo.c_str(), &info));
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_EQ((std::vector<std::string>{".", "..", "ghost.sde.shadow"}), FolderManager::getFileList(temp.path()));
}

TEST(AtomicFileTest, TheTemporaryOfAWriterKilledAtItsFirstWriteIsRemovedAndNothingElse)
{
    TempFolder temp;
    const std::string path = temp.write("quillmor.cfg", "the settings of yesterday");
    // A player's own files with names close to a temporary's.
    for (const char* name : {"quillmor.cfg.backup", "track.map.tmp-abc", "track.map.tmp-abcdefg", "track.tmp-ab.cd"})
        temp.write(name, "mine");
    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0)
    {
        // No byte may be written: the first write kills the writer (SIGXFSZ), right after
        // its temporary was made.
        const struct rlimit none{0, 0};
        setrlimit(RLIMIT_FSIZE, &none);
        writeFileAtomically(path, "today's settings");
        _exit(0);
    }
    int status = 0;
    waitpid(writer, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "the writer was not stopped at its write";
    std::vector<std::string> files = FolderManager::getFileList(temp.path());
    ASSERT_EQ(8u, files.size()) << "an empty temporary is left beside the settings";
    EXPECT_FALSE(temporaryTag(files[4]).empty()) << files[4];

    EXPECT_EQ(1, removeStaleTemporaries(temp.path()));
    EXPECT_EQ((std::vector<std::string>{".", "..", "quillmor.cfg", "quillmor.cfg.backup", "track.map.tmp-abc",
                                        "track.map.tmp-abcdefg", "track.tmp-ab.cd"}),
              FolderManager::getFileList(temp.path()));
    EXPECT_EQ("the settings of yesterday", TempFolder::read(path));
}

TEST(AtomicFileTest, InASharedFolderOnlyTheTemporariesOfTheFilesNamedOursAreRemoved)
{
    TempFolder temp;
    for (const char* name : {"speedtraining.data.tmp-Ab12Cd", "notes.txt.tmp-Ab12Cd", "speedtraining.data.tmp-abc",
                             "speedtraining.data", "screenshot_2.png.tmp-x9Y8z7"})
        temp.write(name, "bytes");
    std::vector<std::string> asked;
    const int removed = removeStaleTemporaries(temp.path(), [&](const std::string& target) {
        asked.push_back(target);
        return target == "speedtraining.data";
    });
    EXPECT_EQ(1, removed);
    // Asked of the temporaries only, by the name each would have replaced.
    std::sort(asked.begin(), asked.end());
    EXPECT_EQ((std::vector<std::string>{"notes.txt", "screenshot_2.png", "speedtraining.data"}), asked);
    EXPECT_EQ((std::vector<std::string>{".", "..", "notes.txt.tmp-Ab12Cd", "screenshot_2.png.tmp-x9Y8z7",
                                        "speedtraining.data", "speedtraining.data.tmp-abc"}),
              FolderManager::getFileList(temp.path()));
}

TEST(AtomicFileTest, ACleanupLeavesALiveWritersTemporaryAndRemovesAKilledOnes)
{
    // Each cleanup that another game's start or track list runs on a folder the game writes to.
    struct Cleanup
    {
        const char* name;
        void (*run)(const std::string& folder);
    };
    const Cleanup cleanups[] = {
        {"the stale temporaries removed", [](const std::string& folder) { removeStaleTemporaries(folder); }},
        {"the game's own temporaries removed from a shared folder",
         [](const std::string& folder) {
             removeStaleTemporaries(folder, [](const std::string& target) { return target == "quillmor.cfg"; });
         }},
        {"the folder settled", [](const std::string& folder) { settleInterruptedWrites(folder); }},
    };
    for (const Cleanup& cleanup : cleanups)
    {
        TempFolder temp;
        const std::string path = temp.write("quillmor.cfg", "the settings of yesterday");
        // Held with the new settings written and flushed, right before they replace the old.
        const auto writing = [&path](const std::string& content) {
            return [&path, content](const std::function<void()>& hold) {
                return writeFileAtomically(path, content, nullptr, hold);
            };
        };
        {
            HeldWriter writer(writing("today's settings"));
            ASSERT_TRUE(writer.waitUntilHeld()) << cleanup.name;
            const std::vector<std::string> during = FolderManager::getFileList(temp.path());
            ASSERT_EQ(4u, during.size()) << "the settings and the writer's temporary";
            cleanup.run(temp.path());
            EXPECT_EQ(during, FolderManager::getFileList(temp.path())) << cleanup.name << ": the live writer's temporary went";
            EXPECT_EQ(0, writer.release()) << cleanup.name << ": the live writer's write failed";
            EXPECT_EQ("today's settings", TempFolder::read(path)) << cleanup.name;
        }
        HeldWriter killed(writing("the settings of tomorrow"));
        ASSERT_TRUE(killed.waitUntilHeld()) << cleanup.name;
        killed.kill();
        cleanup.run(temp.path());
        EXPECT_EQ((std::vector<std::string>{".", "..", "quillmor.cfg"}), FolderManager::getFileList(temp.path()))
            << cleanup.name << ": the killed writer's temporary was left";
        EXPECT_EQ("today's settings", TempFolder::read(path)) << cleanup.name;
    }
}
