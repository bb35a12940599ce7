// The mouse: whether it is allowed, whether its reports are asked for now,
// what the terminal was last told, and the reports that are no longer
// wanted. The key queue, the flush and the hand-over ask here.
#pragma once

#include <string_view>

#include "platform/terminal/terminal_profile.h"

// Mouse reports while `on`, unless the mouse is not allowed: the request (or
// its end) goes out with the next output. Reports waiting are dropped when
// they are no longer asked for. A hand-over of the terminal turns reporting
// off on the terminal; the next output after taking it back asks again.
void ReportMouse(bool on);
// --no-mouse: reporting is never asked for. Allowed when the console starts.
void AllowMouse(bool allowed);

// Whether a report that comes now is queued; it is dropped otherwise.
bool MouseReportsWanted();
// The reports waiting in the queue, dropped.
void DropMouseReports();

// Whether the next flush must tell this terminal something about reporting.
bool MouseModeChanges(const TerminalProfile& profile);
// The bytes that bring the terminal's reporting to what is wanted, taken as
// sent; "" when the terminal has it already.
std::string_view TakeMouseModeChange(const TerminalProfile& profile);
// Something else turned reporting off on the terminal (a reset under the
// program, the terminal taken back from a command): asked again when wanted.
void ForgetMouseMode();

// What turns reporting off before the terminal is lent to a command; "" when
// it is not on.
std::string_view MouseOffBeforeCommand();
// The terminal handed over: its reporting is off, and clicks meant for the
// screen before are void.
void MouseHandedOver();

// The pause after a command takes a click as well as a key, where the mouse is
// allowed, whatever the program asked: the bytes that ask for it, or "".
std::string_view AskMouseAtPause(const TerminalProfile& profile);
// The pause over: what the program had asked for again, its clicks dropped;
// the bytes that end the pause's request, or "".
std::string_view EndMouseAtPause();
