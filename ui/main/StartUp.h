#pragma once

class QApplication;

// The program from its entry to the end of its event loop; returns the exit code.
int RunProgram(QApplication& app);
