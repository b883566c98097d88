// GPU programs on the headless engine: a program manager and a "glsl" language whose programs
// compile nothing but declare the uniforms their source declares, so a test can read what the
// code under test writes into a pass's program parameters.
#pragma once

#include <memory>

class OfflinePrograms
{
public:
    // Installs the program manager and the language; one set at a time.
    OfflinePrograms();
    // Removes every program made with the language, the language and the manager.
    ~OfflinePrograms();
    OfflinePrograms(const OfflinePrograms&) = delete;
    OfflinePrograms& operator=(const OfflinePrograms&) = delete;

private:
    struct Engine;
    std::unique_ptr<Engine> engine;
};
