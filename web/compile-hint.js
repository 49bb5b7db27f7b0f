//# allFunctionsCalledOnLoad
// The line above asks the browser (Chromium reads it) to compile every function of this file as
// the file loads, away from the page's main thread: the program's start calls most of them at once.
