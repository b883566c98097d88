// A menu's frame acts on every request set since the last one, in the menu's order, read when
// its turn comes; one that ends the game ends the frame there.
#include "gui/MenuRequests.h"

#include <gtest/gtest.h>

#include <string>

TEST(MenuRequests, EverySetRequestIsActedOnInOrder)
{
    // The main menu's four: Play, Editor, Options, Quit; Quit ends the main loop.
    const struct Case
    {
        const char* name;
        bool play, editor, options, quit;
        const char* acted;
        bool goesOn;
    } cases[] = {
        {"none", false, false, false, false, "", true},
        {"play", true, false, false, false, "P", true},
        {"options", false, false, true, false, "O", true},
        {"play and editor", true, true, false, false, "PE", true},
        {"editor and options", false, true, true, false, "EO", true},
        {"quit alone", false, false, false, true, "Q", false},
        {"every one", true, true, true, true, "PEOQ", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string acted;
        const auto act = [&acted](char which, bool goOn) {
            return [&acted, which, goOn] {
                acted += which;
                return goOn;
            };
        };
        const bool goesOn = actOnRequests({{&c.play, act('P', true)},
                                           {&c.editor, act('E', true)},
                                           {&c.options, act('O', true)},
                                           {&c.quit, act('Q', false)}});
        EXPECT_EQ(acted, c.acted);
        EXPECT_EQ(goesOn, c.goesOn);
    }
}

TEST(MenuRequests, ARequestClearedByAnEarlierOneIsNotActedOn)
{
    // The level menu: Next whose race can't be loaded enters the menu again, which clears Back.
    bool next = true, back = true;
    std::string acted;
    EXPECT_TRUE(actOnRequests({{&next,
                                [&] {
                                    acted += "N";
                                    next = back = false;
                                    return true;
                                }},
                               {&back, [&] {
                                    acted += "B";
                                    return true;
                                }}}));
    EXPECT_EQ(acted, "N");

    // A request ending the game ends the frame: none after it is acted on.
    bool quit = true, later = true;
    acted.clear();
    EXPECT_FALSE(actOnRequests({{&quit, [&] {
                                     acted += "Q";
                                     return false;
                                 }},
                                {&later, [&] {
                                     acted += "L";
                                     return true;
                                 }}}));
    EXPECT_EQ(acted, "Q");
}
