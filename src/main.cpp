#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "command_line.h"
#include "console/console.h"
#include "platform.h"
#include "screens.h"

int main(int argc, char** argv)
{
    // Answered before the console is set up, so that the terminal is left as it is.
    const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
    if (const auto answer =
            kestro::answerToArguments(arguments, kestro::io::kManuals, kestro::io::polishLettersShown)) {
        std::fputs(answer->c_str(), stdout);
        return 0;
    }
    kestro::io::PlatformBackend platform;
    kestro::io::Console console(platform);
    console.useAccessibleMode(kestro::asksForAccessibleMode(arguments, std::getenv(kestro::kAccessibleModeVariable)));
    kestro::installConsole(console);
    kestro::run();
}
