// Which entry of a loaded table the new-record dialog names, and naming it in the file.
#pragma once

#include <string>

class HighScore;
class Score;

// The rank this race holds in the table as read back from its file, 0 when the table does
// not hold this race (it did not make the table, or its save failed): the dialog must never
// rename somebody else's record. The race is looked for at raceRank first, then at the other
// ranks: another game on the same folder may have saved runs since.
int recordRankToName(const HighScore& table, int raceRank, const Score& raceScore);

enum class NameSave
{
    Saved,
    RunGone,  // the file no longer holds the run: other games' runs pushed it out
    Failed
};

// Gives the run at rank of table (as the dialog shows it) its name in the file: under the
// table's lock the file is read again, the run found in it and named, and that table written,
// so runs other games saved meanwhile are kept. Saved or RunGone: table becomes what the file
// holds. Failed (with the reason in error: the file can't be read or written): table keeps
// the old name, so the list never shows a name that was not saved.
NameSave nameRecord(HighScore& table, int rank, const std::string& name, const std::string& path, std::string& error);
