//# allFunctionsCalledOnLoad
// (The line above has Chromium compile every function of this file as the file loads, away from
// the page's main thread: the page's start calls most of them at once.)
