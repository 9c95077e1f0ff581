/*
 * Hands the command line to runProgram and returns its exit code.
 */
#include "app/qt/program.h"

int main(int argc, char** argv) { return app::qt::runProgram(argc, argv); }
