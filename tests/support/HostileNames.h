// Names a shared track file may give its own files, each a way out of the player's folder or
// past what a file name may be: the one table that the tests of every place where such a name
// becomes part of a path go through.
#pragma once

#include <string>
#include <vector>

struct HostileName
{
    const char* what;
    std::string name;
};

// Every name lands in /tmp when used as a path as it stands (the tests look there for
// "qm-pwned"), or in a folder or file no track's file belongs in.
inline std::vector<HostileName> hostileNames()
{
    const auto repeated = [](const std::string& part, int times) {
        std::string text;
        for (int i = 0; i < times; ++i)
            text += part;
        return text;
    };
    const char withNul[] = "qm-pwned\0/../../../../../../../../../../tmp/qm-pwned-nul";
    return {
        {"climbing out to /tmp", "../../../../../../../../../../tmp/qm-pwned-name"},
        {"climbing one folder up", "../qm-pwned-up"},
        {"climbing into the tables", "../../maps/qm-pwned"},
        {"absolute", "/tmp/qm-pwned-absolute"},
        {"a folder below", "qm-pwned-folder/x"},
        {"a separator at the end", "qm-pwned/"},
        {"backslashes", "..\\..\\qm-pwned"},
        {"a NUL", std::string(withNul, sizeof withNul - 1)},
        {"10 kB", std::string(10240, 'a')},
        {"12 kB of three-byte letters", repeated("\xe4\xb8\xad", 4096)},
        {"10 kB of separators", repeated("/", 10240)},
        {"10 kB of climbing", repeated("../", 3414) + "tmp/qm-pwned-long"},
        {"two dots", ".."},
        {"one dot", "."},
        {"dots only", "....."},
        {"empty", ""},
        {"blanks only", "   "},
        {"hidden", ".qm-pwned"},
        {"a line break", "qm-pwned\nline"},
        {"not UTF-8", "qm-pwned\xff\xfe"},
        {"a home folder", "~/qm-pwned"},
        {"a variable", "$HOME/qm-pwned"},
    };
}
