// The terminal's keyboard modes for the run: keys one at a time, without echo, and the modes
// put back as they were on every way out: the normal end, the error trap, the start of the menu
// program, every signal whose default action ends the program (SIGINT, SIGTERM, SIGHUP from
// outside, a crash, SIGXCPU, SIGALRM, ...), which then ends it as the signal would; and for the
// time the run stands stopped by Ctrl-Z.
#pragma once

namespace vork {

// Catches every signal whose default action ends the program and that was not ignored when it
// started: the handler puts the terminal back, runs the cleanup, and ends the program as the
// signal would. Also puts the terminal back at exit. Safe to call more than once.
void InstallEndingSignalHandlers();

// What the handler does after the terminal is put back (removing a temporary file, say); it
// must be safe inside a signal handler.
void SetSignalCleanup(void (*cleanup)());

// Saves the modes of the terminal on input_fd and makes its keyboard raw (Ctrl-C and
// Ctrl-\ come as keys, Ctrl-Z still stops the run). output_fd gets the colour and cursor
// reset when the modes are put back. False when input_fd is not a terminal whose modes can be
// set. Installs the signal handlers.
bool EnterRawKeyboard(int input_fd, int output_fd);

// True once after the run was stopped (Ctrl-Z) and continued: the terminal's screen is no
// longer what the run drew and has to be drawn anew.
bool TakeTerminalResumed();

// Resets colours and cursor and puts the saved modes back (once: later calls only reset the
// colours). Safe inside a signal handler.
void RestoreTerminalModes();

}  // namespace vork
