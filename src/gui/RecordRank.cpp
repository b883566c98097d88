// The rank of a new record in a loaded table, and its name saved with the table.
#include "gui/RecordRank.h"

#include "HighScore.h"
#include "TableLock.h"

int recordRankToName(const HighScore& table, int raceRank, const Score& raceScore)
{
    // A rank outside 1..kRanks means the race made no table, so nothing is named.
    if (raceRank < 1 || raceRank > HighScore::kRanks)
        return 0;
    const Score* stored = table.getScore(raceRank);
    // Fast path: the run is usually still where the race put it.
    if (stored && *stored == raceScore)
        return raceRank;
    // The first equal score wins, so equal runs resolve to the lowest rank.
    for (int rank = 1; rank <= static_cast<int>(table.size()); ++rank)
        if (*table.getScore(rank) == raceScore)
            return rank;
    return 0;
}

NameSave nameRecord(HighScore& table, int rank, const std::string& name, const std::string& path, std::string& error)
{
    const Score* shown = table.getScore(rank);
    if (!shown)
    {
        error = "there is no entry at rank " + std::to_string(rank);
        return NameSave::Failed;
    }
    const Score run = *shown;
    // The lock lives to the end of the function, so the read, the edit and the write happen while
    // it is held.
    const TableLock lock(path);
    if (!lock.isHeld())
    {
        error = lock.getError();
        return NameSave::Failed;
    }
    // Cleared so that any text in error afterwards can only come from the load.
    error.clear();
    HighScore named = HighScore::loadLocked(path, &error);
    if (!error.empty())
        return NameSave::Failed;
    const int rankNow = recordRankToName(named, rank, run);
    if (rankNow == 0)
    {
        // RunGone still refreshes table, so the dialog shows what the file now holds.
        table = named;
        error = "the run is no longer among the table's ten";
        return NameSave::RunGone;
    }
    named.getScore(rankNow)->setName(name);
    if (!HighScore::save(path, named, &error))
        return NameSave::Failed;
    table = named;
    return NameSave::Saved;
}
