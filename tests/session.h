#pragma once

#include <string>

#include <gtest/gtest.h>

#include "console/console.h"
#include "expected_screens.h"
#include "main_state.h"
#include "scripted_backend.h"
#include "temporary_folder.h"

namespace kestro::testing {

// One run of the program, or of one screen, on the scripted console.
class Session {
public:
    Session(std::string keys, std::string lines, long long startSeconds = 1'000'000'000);

    // Runs the whole program until it ends, and gives its transcript.
    std::string play();
    // Runs one screen on a fresh main state until it returns or the program ends.
    template <typename Screen>
    std::string run(Screen screen)
    {
        try {
            screen(state);
        } catch (const ProcessEnded&) {
        }
        return backend.transcript();
    }

    ScriptedBackend backend;
    io::Console layer;
    MainState state;
};

// What the program shows before its first menu, and the main menu waiting for its key.
extern const std::string kSplash;
extern const std::string kMenu;
// The farewell that ends every run, also at the end of input.
extern const std::string kFarewell;

// Runs each test in a fresh empty working folder, where the program keeps its score file.
class InFreshFolder : public ::testing::Test {
protected:
    InFreshFolder();
    ~InFreshFolder() override;
    std::string scoreFile() const;

private:
    std::string previous_;
    TemporaryFolder folder_;
};

}  // namespace kestro::testing
