/*
 * Draws the background picture by handing the interpreter one TYPE command.
 */
#include "core/background.h"

#include <string>

#include "platform/dos/system.h"

namespace {

const std::string BACKGROUND_COMMAND = "TYPE ZELMENU1.ANS";

}  // namespace

void ShowBackground() { RunCommand(BACKGROUND_COMMAND); }
