/*
 * Shows text for a time; an empty message only waits and clears.
 */
#include "screen_shapes.h"

namespace kestro {

void showForAWhile(std::string_view message, int milliseconds)
{
    if (!message.empty()) {
        console().write(message);
    }
    console().pause(milliseconds);
    console().clearScreen();
}

}  // namespace kestro
