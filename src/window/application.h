#pragma once

/// Creates the application and the main window and runs the event loop.
int runVemora(int argc, char *argv[]);
