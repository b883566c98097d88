// Several files replaced as one: a writer killed at any step, then the folder settled, leaves
// all the old files or all the new ones; a writer alive at any step is left to finish; a failed
// staging leaves the old ones untouched.
#include "AtomicFile.h"
#include "FileGroupWrite.h"
#include "FolderManager.h"
#include "HeldWriter.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
using Files = std::map<std::string, std::string>;

// Maps each name in the folder to its content, skipping "." and "..". A leftover staged or
// temporary file then makes an == comparison with kOld or kNew fail.
Files filesIn(const std::string& folder)
{
    Files files;
    for (const std::string& name : FolderManager::getFileList(folder))
        if (name != "." && name != "..")
            files[name] = TempFolder::read(folder + name);
    return files;
}

FileGroupWrite::Writer writing(const std::string& content)
{
    // A writer that stages content through writeFileAtomically at whatever path FileGroupWrite
    // hands it, reporting failure through error.
    return [content](const std::string& path, std::string& error) { return writeFileAtomically(path, content, &error); };
}

// From kOld to kNew, a.map and a.sde change, a.sde.shadow disappears, and b.map stays in both, so
// it must never be touched.
const Files kOld = {{"a.map", "old map"}, {"a.sde", "old table"}, {"a.sde.shadow", "old ghost"}, {"b.map", "other"}};
const Files kNew = {{"a.map", "new map"}, {"a.sde", "new table"}, {"b.map", "other"}};

void writeOld(const TempFolder& temp)
{
    for (const auto& [name, content] : kOld)
        temp.write(name, content);
}

// Queues two replacements and one removal, then commits. The hook runs at each step of the write,
// and the tests count those calls to stop at a chosen one.
bool commitNew(const std::string& folder, const FileGroupWrite::StepHook& hook, std::string& error)
{
    FileGroupWrite group(folder);
    group.setStepHook(hook);
    group.replace("a.map", writing("new map"));
    group.replace("a.sde", writing("new table"));
    group.remove("a.sde.shadow");
    return group.commit(error);
}
}

TEST(FileGroupWriteTest, AWriterKilledAtAnyStepLeavesTheOldSetOrTheNewOne)
{
    int oldSets = 0, newSets = 0;
    // killAt grows until a writer finishes without reaching its kill. Each run starts from a fresh
    // folder holding kOld.
    for (int killAt = 1;; ++killAt)
    {
        TempFolder temp;
        writeOld(temp);
        // Only the forked child is killed, in the middle of a step, with no destructors run. The
        // parent then settles the folder and checks what is left.
        const pid_t writer = fork();
        ASSERT_GE(writer, 0);
        if (writer == 0)
        {
            int steps = 0;
            std::string error;
            commitNew(temp.path(), [&] {
                if (++steps == killAt)
                    raise(SIGKILL);
            }, error);
            // _exit ends the child without running exit handlers or the test framework's teardown
            // a second time.
            _exit(0);
        }
        int status = 0;
        waitpid(writer, &status, 0);
        settleInterruptedWrites(temp.path());
        const Files files = filesIn(temp.path());
        if (files == kOld)
            ++oldSets;
        else if (files == kNew)
            ++newSets;
        else
            ADD_FAILURE() << "killed at step " << killAt << ": neither the old files nor the new ones";
        // A writer that was not signalled went past its last step, so its folder must hold the new
        // set and the loop ends.
        if (!WIFSIGNALED(status))
        {
            EXPECT_EQ(kNew, files) << "the writer that finished";
            break;
        }
        ASSERT_LT(killAt, 50) << "the steps never end";
    }
    // Kills must land at least twice on each side of the commit point, so both outcomes are
    // exercised.
    EXPECT_GE(oldSets, 2) << "kills before the commit point";
    EXPECT_GE(newSets, 2) << "kills after it";
}

TEST(FileGroupWriteTest, ACleanupLeavesAWriterAliveAtAnyStepToFinish)
{
    int heldBefore = 0, heldAfter = 0;
    for (int holdAt = 1;; ++holdAt)
    {
        TempFolder temp;
        writeOld(temp);
        // Another game's save, stopped at one step while this game settles the folder.
        HeldWriter writer([&](const std::function<void()>& hold) {
            int steps = 0;
            std::string error;
            return commitNew(temp.path(), [&] {
                if (++steps == holdAt)
                    hold();
            }, error);
        });
        if (!writer.waitUntilHeld())
        {
            EXPECT_EQ(0, writer.release()) << "the writer that was not held";
            break;
        }
        const Files during = filesIn(temp.path());
        // The content of a.map shows which side of the commit point the hold fell on.
        ++(during.at("a.map") == "new map" ? heldAfter : heldBefore);
        // Settling and temporary cleanup while the writer is paused must leave every file as it
        // was, neither rolling back nor deleting the live writer's staging. Released, the writer
        // must then still reach kNew.
        settleInterruptedWrites(temp.path());
        removeStaleTemporaries(temp.path());
        EXPECT_EQ(during, filesIn(temp.path())) << "held at step " << holdAt << ": the cleanup changed the folder";
        EXPECT_EQ(0, writer.release()) << "held at step " << holdAt << ": the write failed";
        EXPECT_EQ(kNew, filesIn(temp.path())) << "held at step " << holdAt;
        ASSERT_LT(holdAt, 50) << "the steps never end";
    }
    EXPECT_GE(heldBefore, 2) << "holds before the commit point";
    EXPECT_GE(heldAfter, 2) << "holds after it";
}

TEST(FileGroupWriteTest, AFileThatCannotBeStagedChangesNothing)
{
    TempFolder temp;
    writeOld(temp);
    FileGroupWrite group(temp.path());
    group.replace("a.map", writing("new map"));
    // The second staging fails. Commit returns false with that writer's error unchanged, and the
    // already staged a.map must not remain.
    group.replace("a.sde", [](const std::string&, std::string& error) {
        error = "disk full";
        return false;
    });
    group.remove("a.sde.shadow");
    std::string error;
    EXPECT_FALSE(group.commit(error));
    EXPECT_FALSE(group.isCommitted());
    EXPECT_EQ("disk full", error);
    EXPECT_EQ(kOld, filesIn(temp.path())) << "no staged file left, nothing replaced";
}

TEST(FileGroupWriteTest, SettlingLeavesThePlayersFilesAlone)
{
    TempFolder temp;
    // Names containing .backup, after- or remove-after- are not the group's own files, and each
    // must survive settling unchanged.
    const Files players = {{"a.map.backup", "1"}, {"a.sde.after-12345", "2"}, {"a.sde.after-1234567", "3"},
                           {"a.remove-after-abc", "4"}, {"after-abcdef", "5"}};
    for (const auto& [name, content] : players)
        temp.write(name, content);
    settleInterruptedWrites(temp.path());
    EXPECT_EQ(players, filesIn(temp.path()));
}
