// The ten best runs and their table file (a boost.serialization binary archive).
#include "HighScore.h"

#include "AtomicFile.h"
#include "BoundedInputArchive.h"
#include "HighScorePath.h"
#include "LogStream.h"
#include "TableLock.h"

#include <boost/archive/binary_oarchive.hpp>
#include <boost/serialization/map.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/vector.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sstream>
#include <sys/stat.h>

template <class Archive>
void Score::serialize(Archive& archive, unsigned)
{
    archive & totalMs & totalText & checkPointMs & checkPointTexts & name;
}

template <class Archive>
void HighScore::serialize(Archive& archive, unsigned)
{
    archive & lastRank & ranks;
}

void HighScore::addScore(const Score* score)
{
    if (!score)
        return;
    int rank = static_cast<int>(ranks.size()) + 1;
    ranks[rank] = *score;
    lastRank = rank;
    for (int i = rank - 1; i >= 1; --i)
        if (ranks[i].getTotalTime() > score->getTotalTime())
        {
            std::swap(ranks[i], ranks[i + 1]);
            lastRank = i;
        }
    if (ranks.size() > static_cast<std::size_t>(kRanks))
        ranks.erase(kRanks + 1);
    if (lastRank > kRanks)
        lastRank = 0;
}

const Score* HighScore::getScore(int rank) const
{
    auto found = ranks.find(rank);
    return found == ranks.end() ? nullptr : &found->second;
}

Score* HighScore::getScore(int rank)
{
    auto found = ranks.find(rank);
    return found == ranks.end() ? nullptr : &found->second;
}

std::string HighScore::problem() const
{
    if (ranks.size() > static_cast<std::size_t>(kRanks))
        return std::to_string(ranks.size()) + " ranks";
    int expected = 1;
    for (const auto& [rank, score] : ranks)
    {
        if (rank != expected++)
            return "rank " + std::to_string(rank) + " out of order";
        const std::string wrong = score.problem();
        if (!wrong.empty())
            return wrong + " at rank " + std::to_string(rank);
    }
    if (lastRank < 0 || lastRank > static_cast<int>(ranks.size()))
        return "last rank " + std::to_string(lastRank);
    return "";
}

namespace
{
// lstat's view: a file of its own stands at the path, not a link to one.
bool standsAsFile(const std::string& path)
{
    struct stat info{};
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Renames from to to unless something stands at to already; errno when it can't.
int renameWithoutReplacing(const std::string& from, const std::string& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL)  // EINVAL: a file system without the flag
        return errno;
    struct stat info{};
    if (::lstat(to.c_str(), &info) == 0)
        return EEXIST;
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// Moves a table that can't be used out of the way so that its records can still be recovered,
// with the ghost of its best run beside it: left behind, the ghost would be replaced by the next
// run, the best of the empty table. Each table gets a name of its own: an earlier table or
// ghost kept aside is never replaced.
std::string keepAside(const std::string& path)
{
    const std::string ghost = ghostPathFor(path);
    struct stat info{};
    const bool hasGhost = ::lstat(ghost.c_str(), &info) == 0;
    constexpr int kMostAside = 1000;
    int failure = 0;
    for (int copy = 1; copy <= kMostAside; ++copy)
    {
        const std::string aside = path + HighScore::kDamagedSuffix + (copy == 1 ? "" : "-" + std::to_string(copy));
        // Never beside another table's ghost kept aside before.
        if (::lstat(ghostPathFor(aside).c_str(), &info) == 0)
            continue;
        failure = renameWithoutReplacing(path, aside);
        if (failure == EEXIST)
            continue;
        if (failure != 0)
            break;
        if (!hasGhost)
            return "kept aside as " + aside;
        failure = renameWithoutReplacing(ghost, ghostPathFor(aside));
        if (failure != 0)
            return "kept aside as " + aside + "; its ghost " + ghost + " could not be kept aside (" +
                   std::strerror(failure) + ")";
        return "kept aside as " + aside + " with its ghost";
    }
    return "could not be kept aside (" + std::string(std::strerror(failure ? failure : EEXIST)) + ")";
}
}  // namespace

HighScore::Read HighScore::read(const std::string& path, HighScore& table, std::string& problem)
{
    table = HighScore();
    struct stat info{};
    // A track nobody has finished yet has no table: nothing is wrong.
    if (::stat(path.c_str(), &info) != 0 && errno == ENOENT)
        return Read::Missing;
    std::string content;
    if (!BoundedInputArchive::readFile(path, content, problem))
    {
        // A file the game can't read (no permission, too large) may hold records the next save
        // would replace. A link, a FIFO or a device holds none here: the save replaces the entry,
        // never what it leads to. A folder is no table and is left where it is: the save refuses it.
        if (!standsAsFile(path))
            return Read::NoFile;
        problem = "cannot be read (" + problem + ")";
        return Read::Unusable;
    }
    try
    {
        BoundedInputArchive archive(content);
        archive >> table;
        problem = archive.remainingBytes() > 0 ? "data after the table" : table.problem();
    }
    catch (const std::exception& failure)
    {
        problem = failure.what();
    }
    if (problem.empty())
        return Read::Whole;
    table = HighScore();
    problem = "not a high-score table (" + problem + ")";
    return Read::Unusable;
}

HighScore HighScore::load(const std::string& path, std::string* error)
{
    return loadTable(path, error, false);
}

HighScore HighScore::loadLocked(const std::string& path, std::string* error)
{
    return loadTable(path, error, true);
}

HighScore HighScore::loadTable(const std::string& path, std::string* error, bool locked)
{
    HighScore table;
    std::string problem;
    Read result = read(path, table, problem);
    std::unique_ptr<TableLock> lock;
    if (result == Read::Unusable && !locked)
    {
        // Another game may have put a whole table in its place since: look again under the lock
        // before anything is moved. Without the lock the table is kept aside all the same.
        lock = std::make_unique<TableLock>(path);
        result = read(path, table, problem);
    }
    if (result == Read::Whole || result == Read::Missing)
        return table;
    if (result == Read::Unusable)
        problem += ", " + keepAside(path);
    debugLog() << "Error loading HighScore: " << path << ": " << problem << std::endl;
    if (error)
        *error = path + ": " + problem;
    return HighScore();
}

std::string HighScore::toArchive(const HighScore& table)
{
    std::ostringstream bytes;
    {
        boost::archive::binary_oarchive archive(bytes);
        archive << table;
    }
    return bytes.str();
}

bool HighScore::save(const std::string& path, const HighScore& table, std::string* error)
{
    std::string problem;
    try
    {
        if (writeFileAtomically(path, toArchive(table), &problem))
            return true;
    }
    catch (const std::exception& failure)
    {
        problem = path + ": " + failure.what();
    }
    debugLog() << "Error saving HighScore: " << path << ": " << problem << std::endl;
    if (error)
        *error = problem;
    return false;
}
