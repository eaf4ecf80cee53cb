/*
 * Hands the command line to runVemora and returns its result as the exit code.
 */
#include "window/application.h"

int main(int argc, char *argv[])
{
    return runVemora(argc, argv);
}
