// The program's entry point: the application class does the entry point's steps.
#include <string>

#include "App/Program.h"

int main(int argc, char** argv) {
  std::string commandLine;
  for (int i = 1; i < argc; i++) {
    if (i > 1) commandLine += ' ';
    commandLine += argv[i];
  }
  return ProgramRunMain(nullptr, commandLine.c_str());
}
