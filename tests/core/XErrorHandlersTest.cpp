// X protocol errors: each kind logged once however often it comes, and the game's window
// found destroyed only by an error that names it as gone; a lost connection's ending chosen by
// where the game stands.
#include "LogStream.h"
#include "TempFolder.h"
#include "XErrorHandlers.h"

#include <gtest/gtest.h>

#include <sstream>

namespace
{
// The X protocol's error codes (X11/X.h's macros clash with the test library's names).
constexpr int BadValue = 2, BadWindow = 3, BadPixmap = 4, BadMatch = 8, BadDrawable = 9, BadGC = 13;
constexpr unsigned long kGameWindow = 0x400002;
constexpr unsigned long kOtherWindow = 0x600001;

int linesStartingWith(const std::string& text, const std::string& start)
{
    std::istringstream lines(text);
    int count = 0;
    for (std::string line; std::getline(lines, line);)
        count += line.rfind(start, 0) == 0;
    return count;
}
}

TEST(XErrorHandlersTest, LogsEachKindOnceButCountsEveryError)
{
    TempFolder temp;
    LogStream::destroy();
    ASSERT_TRUE(LogStream::getInstance()->open(temp.path() + "debug.txt"));
    const int before = XErrorHandlers::errorCount();
    // A failure met again every frame, on two requests, and another kind once. (Kinds of
    // their own: the next test's errors are logged too.)
    for (int frame = 0; frame < 1000; ++frame)
    {
        XErrorHandlers::handle({BadPixmap, 130, 3, kGameWindow, "BadPixmap (invalid Pixmap parameter)"});
        XErrorHandlers::handle({BadPixmap, 14, 0, kGameWindow, "BadPixmap (invalid Pixmap parameter)"});
    }
    XErrorHandlers::handle({BadGC, 60, 0, 0x400005, "BadGC (invalid GC parameter)"});
    LogStream::destroy();

    const std::string log = TempFolder::read(temp.path() + "debug.txt");
    EXPECT_EQ(1, linesStartingWith(log, "X error: BadPixmap (invalid Pixmap parameter) (request 130.3, resource 0x400002)")) << log;
    EXPECT_EQ(1, linesStartingWith(log, "X error: BadPixmap")) << log;
    EXPECT_EQ(1, linesStartingWith(log, "X error: BadGC (invalid GC parameter) (request 60.0, resource 0x400005)")) << log;
    EXPECT_EQ(2001, XErrorHandlers::errorCount() - before);
}

TEST(XErrorHandlersTest, TheWatchedWindowIsDestroyedOnlyByAnErrorNamingItAsGone)
{
    struct Case
    {
        const char* name;
        int code;
        unsigned long resource;
        bool destroyed;
    };
    const Case cases[] = {
        {"drawing to the window", BadDrawable, kGameWindow, true},
        {"asking about the window", BadWindow, kGameWindow, true},
        {"drawing to another window", BadDrawable, kOtherWindow, false},
        {"another window gone", BadWindow, kOtherWindow, false},
        {"a mismatch on the window", BadMatch, kGameWindow, false},
        {"a bad value that happens to equal its id", BadValue, kGameWindow, false},
    };
    LogStream::destroy();  // no file: the lines go nowhere
    for (const Case& c : cases)
    {
        XErrorHandlers::watchWindow(kGameWindow);
        ASSERT_FALSE(XErrorHandlers::isWindowDestroyed()) << c.name;
        XErrorHandlers::handle({c.code, 1, 0, c.resource, "an error"});
        EXPECT_EQ(c.destroyed, XErrorHandlers::isWindowDestroyed()) << c.name;
    }
    // A new window (an engine restart) is not gone because the last one was.
    XErrorHandlers::watchWindow(kOtherWindow);
    EXPECT_FALSE(XErrorHandlers::isWindowDestroyed());
    LogStream::destroy();
}

TEST(XErrorHandlersTest, ALostConnectionEndsTheGameWithTheLineAndStatusOfWhereTheGameStands)
{
    const char* const kDisplayGone = "The X display connection was lost: the game ends.";
    const char* const kWindowDestroyed = "The window was destroyed: the game ends.";
    const char* const kInputInARace =
        "The input library's connection to the X display was lost: the game ends without saving.";
    const char* const kInputOnTheWayOut =
        "The input library's connection to the X display was lost after the game's screens were left: the game ends.";
    struct Case
    {
        const char* name;
        XErrorHandlers::LostConnection loss;  // answers, survivable, window's known, states left, save failed
        bool endsGame;
        const char* line;
        int status;
    };
    const Case cases[] = {
        {"the display gone in a race", {false, false, true, false, false}, true, kDisplayGone, 1},
        {"the display gone with the window's own", {false, true, true, false, false}, true, kDisplayGone, 1},
        {"the display gone on the way out", {false, false, true, true, false}, true, kDisplayGone, 1},
        {"the window's own cut: the game goes on to end as a close", {true, true, true, false, false}, false, "", 0},
        {"the window killed as it appeared", {true, false, false, false, false}, true, kWindowDestroyed, 0},
        {"the input's cut in a race", {true, false, true, false, false}, true, kInputInARace, 1},
        {"the input's cut while the states are being left", {true, false, true, false, true}, true, kInputInARace, 1},
        {"the input's cut on the way out, all saved", {true, false, true, true, false}, true, kInputOnTheWayOut, 0},
        {"the input's cut on the way out, a save failed", {true, false, true, true, true}, true, kInputOnTheWayOut, 1},
    };
    for (const Case& c : cases)
    {
        const XErrorHandlers::LostConnectionEnding ending = XErrorHandlers::lostConnectionEnding(c.loss);
        EXPECT_EQ(c.endsGame, ending.endsGame) << c.name;
        EXPECT_STREQ(c.line, ending.line) << c.name;
        EXPECT_EQ(c.status, ending.status) << c.name;
    }
}
