// The menu program as one function: start-up, the main cycle and every way
// out. main() runs it on the real terminal; headless tests run it in-process,
// as often as they like.
#pragma once

// Runs the program from the start and returns its exit status: 0 after Esc,
// 1 after a fatal message or the report of an untrapped failure.
int RunMenuProgram();

// The way every end of the program travels up to RunMenuProgram. Not a
// Failure: no trap ever sees it.
struct ProgramEnd {
    int status;
};
[[noreturn]] void EndProgram(int status);

// Load, draw, select, edit, again; ends the program on Esc. Never returns.
[[noreturn]] void MenuCycle();
// The background picture, copied to the screen by the interpreter's TYPE.
void ShowBackground();
// The leaving screen with the restart hint; ends the program with status 0.
[[noreturn]] void ExitScreen();
