/*
 * Runs the program on the scripted console: a session installs its layer as the console, plays
 * until the end is thrown, and hands back the transcript.
 */
#include "session.h"

#include <filesystem>
#include <utility>

#include "expected_screens.h"
#include "procedures.h"
#include "screens.h"

namespace kestro::testing {

const std::string kSplash = "KESTRO{pause 1000} - zgadnij liczbe | guess the number{pause 1500}{clear}";

const std::string kMenu = transcript(text::kMainMenu);

const std::string kFarewell = transcript(text::kFarewell) + "{pause 2000}{exit 0}";

Session::Session(std::string keys, std::string lines, long long startSeconds)
    : backend(std::move(keys), std::move(lines), startSeconds), layer(backend)
{
    installConsole(layer);
    layer.onEndOfInput(KESTROexit);
}

std::string Session::play()
{
    try {
        // The scripted backend ends the process by throwing, so the catch is how a run normally
        // stops.
        kestro::run();
    } catch (const ProcessEnded&) {
    }
    return backend.transcript();
}

InFreshFolder::InFreshFolder() : previous_(std::filesystem::current_path().string())
{
    std::filesystem::current_path(folder_.path());
}

InFreshFolder::~InFreshFolder()
{
    // Leaves the folder before folder_ is destroyed, since members go after this body.
    std::filesystem::current_path(previous_);
}

std::string InFreshFolder::scoreFile() const
{
    return folder_.file("score.txt");
}

}  // namespace kestro::testing
