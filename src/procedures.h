#pragma once

// The screens that need nothing of the main state.

namespace kestro {

void start();                    // the start-up splash
[[noreturn]] void KESTROexit();  // the farewell; ends the process with status 0
void showcat();
void inf();
void bomb();
void greet();

}  // namespace kestro
