// The high-score menu.
#include "gui/HighScoreMenuState.h"

#include "GameManager.h"
#include "LogStream.h"
#include "PlayState.h"
#include "gui/GuiText.h"
#include "gui/MainMenuState.h"
#include "gui/MenuKeys.h"
#include "gui/RecordRank.h"

#include <CEGUI/CEGUI.h>
#include <OGRE/OgreFrameListener.h>

// This is the one instance. getInstance hands it out, and every event subscriber below is bound to
// it.
HighScoreMenuState HighScoreMenuState::instance;

namespace
{
// This title is used both when a name is first asked for and when saving the name fails, so the
// dialog reads the same both times.
const char* const kAskName = "New record! Your name:";
}

HighScoreMenuState* HighScoreMenuState::getInstance()
{
    return &instance;
}

void HighScoreMenuState::enter()
{
    MenuState::enter();
    // The flags and the rank to name start clear on each visit. setTrack, which comes later, may
    // set rankToName again.
    raceAgainRequested = mainMenuRequested = dialogOpen = false;
    rankToName = 0;
    CEGUI::Window* menu = showLayout("HighScoreMenuState", "HighscoreMenu.xml");
    dialog = readLayout("HighScoreMenuState", "newHighScoreDialog.xml");
    // A child of the layout, so it goes with it on exit.
    menu->addChild(dialog);
    dialog->hide();

    // Each button's click is bound to a member handler on the static instance.
    const auto subscribe = [](CEGUI::Window* from, const char* name,
                              bool (HighScoreMenuState::*handler)(const CEGUI::EventArgs&)) {
        findWindow("HighScoreMenuState", from, name)->subscribeEvent(CEGUI::PushButton::EventClicked,
                                                      CEGUI::Event::Subscriber(handler, &instance));
    };
    subscribe(menu, "MainMenu", &HighScoreMenuState::handleMainMenu);
    subscribe(menu, "RaceAgain", &HighScoreMenuState::handleRaceAgain);
    subscribe(dialog, "NewHighScoreOk", &HighScoreMenuState::handleNewHighScoreOk);
    // Ranks run from 1 to kRanks but sit at index rank - 1. Rank 1 uses the windows
    // HighScore1_Name and HighScore1_Time.
    for (int rank = 1; rank <= HighScore::kRanks; ++rank)
    {
        const std::string label = "HighScore" + std::to_string(rank);
        names[rank - 1] = findWindow("HighScoreMenuState", menu, label + "_Name");
        times[rank - 1] = findWindow("HighScoreMenuState", menu, label + "_Time");
    }
    problem = findWindow("HighScoreMenuState", menu, "Problem");
    // The lookup names the Editbox kind, and the cast below relies on that.
    nameBox = findWindow("HighScoreMenuState", dialog, {"NewHighScoreName", WindowKind::Editbox});
    // In characters, as the name is cut.
    static_cast<CEGUI::Editbox*>(nameBox)->setMaxTextLength(Score::kMaxNameLength);
    dialogProblem = findWindow("HighScoreMenuState", dialog, "NewHighScoreProblem");
}

void HighScoreMenuState::exit()
{
    // These windows go away with the layout. Nulling them makes openDialog, updateList and
    // showProblem leave the GUI alone between visits.
    dialog = nameBox = dialogProblem = problem = nullptr;
    for (int rank = 0; rank < HighScore::kRanks; ++rank)
        names[rank] = times[rank] = nullptr;
    MenuState::exit();
}

// This must come before setTrack, which reads raceRank and raceScore to find the rank to name.
void HighScoreMenuState::setRaceResult(int rank, const Score& score)
{
    raceRank = rank;
    raceScore = score;
}

void HighScoreMenuState::setTrack(const std::string& path)
{
    tablePath = path;
    std::string error;
    // On a load error the problem is shown, but the table that was returned is still used.
    table = HighScore::load(path, &error);
    if (!error.empty())
        showProblem(error);
    // A rankToName of 0 means there is nothing to name. The log only notes when the race did claim
    // a rank.
    rankToName = recordRankToName(table, raceRank, raceScore);
    if (raceRank != 0 && rankToName == 0)
        debugLog() << "HighScoreMenuState: the table in " << path << " does not hold this race at rank " << raceRank
                   << "; no name asked" << std::endl;
    if (rankToName != 0)
        openDialog(true, kAskName, "");
    updateList();
}

void HighScoreMenuState::showSaveError(const std::string& error)
{
    debugLog() << "HighScoreMenuState: the race's results were not saved: " << error << std::endl;
    // Clearing the rank makes OK simply close the dialog without trying to save a name.
    rankToName = 0;
    openDialog(false, "Your run could not be saved", error);
}

void HighScoreMenuState::openDialog(bool askName, const std::string& title, const std::string& text)
{
    if (!dialog)
        return;
    dialog->setText(title);
    // The name box is hidden when the dialog only reports a problem. It takes focus when shown so
    // the player can type at once.
    nameBox->setVisible(askName);
    dialogProblem->setText(guiText(text));
    dialog->show();
    dialog->activate();
    if (askName)
        nameBox->activate();
    dialogOpen = true;
}

void HighScoreMenuState::closeDialog()
{
    if (dialog)
        dialog->hide();
    dialogOpen = false;
}

void HighScoreMenuState::updateList()
{
    if (!names[0])
        return;
    for (int rank = 1; rank <= HighScore::kRanks; ++rank)
    {
        const Score* score = table.getScore(rank);
        // A rank with no score shows "---" in both columns.
        names[rank - 1]->setText(score ? guiText(score->getName()) : CEGUI::String("---"));
        times[rank - 1]->setText(score ? score->getTotalText() : "---");
    }
}

void HighScoreMenuState::showProblem(const std::string& text)
{
    debugLog() << "HighScoreMenuState: " << text << std::endl;
    // The table's folder, named in full in the log, would crowd the few lines under the table.
    std::string shown = text;
    // If the path has no '/', find_last_of gives npos, and npos + 1 wraps to 0. The folder is then
    // empty and nothing is cut. With "data/t.hs", the text "bad data/t.hs" is shown as "bad t.hs".
    const std::string folder = tablePath.substr(0, tablePath.find_last_of('/') + 1);
    for (std::size_t at; !folder.empty() && (at = shown.find(folder)) != std::string::npos;)
        shown.erase(at, folder.size());
    if (problem)
        problem->setText(guiText(shown));
}

bool HighScoreMenuState::handleNewHighScoreOk(const CEGUI::EventArgs&)
{
    // The Confirm key calls this handler too, so it does nothing while the dialog is closed.
    if (!dialogOpen)
        return true;
    // Without a rank to name, the dialog only told why the results were not saved.
    std::string error;
    const NameSave saved =
        rankToName == 0 ? NameSave::Saved : nameRecord(table, rankToName, nameBox->getText().c_str(), tablePath, error);
    switch (saved)
    {
    case NameSave::Saved:
        break;
    case NameSave::RunGone:
        // Other games on the same folder saved faster runs since: nothing is left to name.
        debugLog() << "HIGHSCORE ERROR: newHighScore = NULL" << std::endl;
        rankToName = 0;
        showProblem("Your name was not saved: " + error);
        break;
    case NameSave::Failed:
        // Still open: the player sees why and may try again, or leave the record unnamed.
        debugLog() << "HighScoreMenuState: the name was not saved: " << error << std::endl;
        openDialog(true, kAskName, "Your name could not be saved: " + error);
        return true;
    }
    updateList();
    closeDialog();
    return true;
}

bool HighScoreMenuState::handleRaceAgain(const CEGUI::EventArgs&)
{
    raceAgainRequested = true;
    return true;
}

bool HighScoreMenuState::handleMainMenu(const CEGUI::EventArgs&)
{
    mainMenuRequested = true;
    return true;
}

// How a key is read depends on whether the dialog is open.
void HighScoreMenuState::keyPressed(GameManager* manager, const OIS::KeyEvent& event)
{
    MenuState::keyPressed(manager, event);
    const MenuKey action = highScoreMenuKey(event.key, dialogOpen);
    if (action == MenuKey::Confirm)
        handleNewHighScoreOk(CEGUI::EventArgs());
    else if (action == MenuKey::Leave)
        mainMenuRequested = true;
}

// Requests made in GUI handlers are carried out here, on the next frame. Race again takes
// precedence over main menu. For the main menu, this state is popped first and then the state is
// changed.
bool HighScoreMenuState::frameStarted(GameManager* manager, const Ogre::FrameEvent& event)
{
    injectTimePulse(event.timeSinceLastFrame);
    if (raceAgainRequested)
    {
        PlayState::getInstance()->restartRace();
        manager->popState();
    }
    else if (mainMenuRequested)
    {
        manager->popState();
        manager->changeState(MainMenuState::getInstance());
    }
    return true;
}

bool HighScoreMenuState::frameEnded(GameManager*, const Ogre::FrameEvent&)
{
    return true;
}
