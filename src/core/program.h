// The menu program as one function: start-up, the main cycle and every way
// out. main() runs it on the real terminal; headless tests run it in-process,
// as often as they like.
#pragma once

// Runs the program from the start and returns its exit status: 0 after Esc,
// 1 after a fatal message or the report of an untrapped failure.
int RunMenuProgram();
