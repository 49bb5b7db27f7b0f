#pragma once

#include <sys/types.h>

// What Linux shows in /proc of a running process: its run state and the system call it waits in.
namespace kestro::testing {

// The process's run state ('S' sleeping, 'T' stopped, 'Z' ended and not yet waited for, ...),
// or 0 once it is gone.
char runStateOf(pid_t process);

// True while the process is blocked waiting for input (in poll or read, as the game waits for a
// key or a line); false while it pauses, works or is gone.
bool waitsForInput(pid_t process);

// True while it waits in the kernel for input or for a pause to end, and so has seen to the
// signals that came before: a Ctrl-Z typed now is taken at once.
bool waitsForInputOrTime(pid_t process);

// True while it is blocked writing its output.
bool waitsToWrite(pid_t process);

}  // namespace kestro::testing
