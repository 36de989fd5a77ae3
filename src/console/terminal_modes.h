// The terminal's keyboard modes for the run: keys one at a time, without echo, and the modes
// put back as they were on every way out: the normal end, the error trap, the start of the menu
// program, a signal that ends the program (SIGINT, SIGTERM, SIGHUP, SIGQUIT) and a crash; and
// for the time the run stands stopped by Ctrl-Z.
#pragma once

namespace vork {

// Saves the modes of the terminal on input_fd and makes its keyboard raw (signal keys still
// work). output_fd gets the colour and cursor reset when the modes are put back. False when
// input_fd is not a terminal whose modes can be set.
bool EnterRawKeyboard(int input_fd, int output_fd);

// True once after the run was stopped (Ctrl-Z) and continued: the terminal's screen is no
// longer what the run drew and has to be drawn anew.
bool TakeTerminalResumed();

// Resets colours and cursor and puts the saved modes back (once: later calls only reset the
// colours). Safe inside a signal handler.
void RestoreTerminalModes();

}  // namespace vork
