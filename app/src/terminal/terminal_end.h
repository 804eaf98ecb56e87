#pragma once
// What a terminal started ends with it, as a hang-up ends a terminal: SIGHUP to the shell and to
// the terminal's foreground process group (a shell passes it on to its jobs), then, once they have
// had kTerminalHangUpGrace to end by themselves, SIGKILL to every process still in the shell's
// session, whatever its process group. A program that left the session (setsid, a daemon) is the
// person's to keep. Every shell is known from its start until its session has been ended, so that
// the application's end reaches each, its terminal closed or not.
#include <chrono>
#include <memory>

namespace platform {
class PtyProcess;
}  // namespace platform

namespace app {

inline constexpr std::chrono::milliseconds kTerminalHangUpGrace{1000};
// How long the rounds of SIGKILL go on while a session's programs fork meanwhile.
inline constexpr std::chrono::milliseconds kTerminalKillTime{500};

// A shell just started in a terminal.
void track_terminal(std::shared_ptr<platform::PtyProcess> shell);
// Its terminal has closed: on a thread of its own, hung up and then killed after the grace (at
// once when nothing of its session runs any more).
void end_terminal(std::shared_ptr<platform::PtyProcess> shell);
// The application ends. The first hangs up every terminal not yet hung up, so that their grace
// runs while the rest of the application ends; the second hangs up any left, waits until each
// has had its grace since its hang-up (no longer once nothing of its session runs) and kills what
// is left, returning once it is done: within kTerminalHangUpGrace + kTerminalKillTime.
void hang_up_every_terminal();
void end_every_terminal();

}  // namespace app
