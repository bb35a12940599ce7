// The mouse's state and the bytes that change the terminal's reporting.
#include "platform/terminal/mouse.h"

#include <algorithm>

#include "platform/terminal/console_state.h"
#include "platform/terminal/escape_writer.h"

namespace {

MouseState& Mouse() { return Console().mouse; }

// A wish alone does not count: on a terminal whose profile lacks mouse reports this stays false,
// so no mode change is ever due there.
bool ReportsOn(const MouseState& mouse, const TerminalProfile& profile) {
    return mouse.wanted && profile.mouseReports;
}

}  // namespace

void ReportMouse(bool on) {
    MouseState& mouse = Mouse();
    // A request made while the mouse is not allowed is lost, not kept: allowing it later needs a
    // new call.
    mouse.wanted = on && mouse.allowed;
    if (!mouse.wanted) DropMouseReports();
}

void AllowMouse(bool allowed) {
    Mouse().allowed = allowed;
    if (!allowed) ReportMouse(false);
}

bool MouseReportsWanted() { return Mouse().wanted; }

void DropMouseReports() {
    std::erase_if(Console().inputs, [](const ConsoleEvent& input) { return input.mouse.has_value(); });
}

bool MouseModeChanges(const TerminalProfile& profile) {
    const MouseState& mouse = Mouse();
    return ReportsOn(mouse, profile) != mouse.onTerminal;
}

std::string_view TakeMouseModeChange(const TerminalProfile& profile) {
    MouseState& mouse = Mouse();
    const bool on = ReportsOn(mouse, profile);
    if (on == mouse.onTerminal) return "";
    // Noted before the caller writes the bytes, so they must go out: a second call returns "".
    mouse.onTerminal = on;
    return on ? MOUSE_REPORTS_ON : MOUSE_REPORTS_OFF;
}

void ForgetMouseMode() { Mouse().onTerminal = false; }

std::string_view MouseOffBeforeCommand() { return Mouse().onTerminal ? MOUSE_REPORTS_OFF : ""; }

void MouseHandedOver() {
    ForgetMouseMode();
    DropMouseReports();
}

std::string_view AskMouseAtPause(const TerminalProfile& profile) {
    MouseState& mouse = Mouse();
    mouse.askedByPause = mouse.allowed && profile.mouseReports;
    // Saved before `wanted` is overwritten; a second call without EndMouseAtPause between would
    // save the pause's own wish instead.
    mouse.wantedBeforePause = mouse.wanted;
    mouse.wanted = mouse.askedByPause;
    return mouse.askedByPause ? MOUSE_REPORTS_ON : "";
}

std::string_view EndMouseAtPause() {
    MouseState& mouse = Mouse();
    mouse.wanted = mouse.wantedBeforePause;
    DropMouseReports();
    // With `wanted` restored to true, this mismatch makes the next TakeMouseModeChange turn
    // reports on again after the off bytes returned here.
    mouse.onTerminal = false;
    const bool asked = mouse.askedByPause;
    mouse.askedByPause = false;
    return asked ? MOUSE_REPORTS_OFF : "";
}
