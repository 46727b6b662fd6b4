// Running qelfea from the tests: its path beside the test programs, the bundled example, a
// command's exit code and output, and a file's bytes.
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

inline std::string Qelfea() {
  return (std::filesystem::canonical("/proc/self/exe").parent_path() / "qelfea").string();
}

inline std::string Example() {
  return std::string(QEL_SOURCE_DIR) + "/examples/static_case.json";
}

// Exit code and output (standard output, then standard error) of a shell command.
inline int RunCommand(const std::string& iCommand, std::string& oOutput) {
  FILE* pipe = popen((iCommand + " 2>&1").c_str(), "r");
  if (!pipe) return -1;
  std::array<char, 4096> buffer;
  size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) oOutput.append(buffer.data(), n);
  const int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// qelfea with iArguments (already quoted for the shell).
inline int Qel(const std::string& iArguments, std::string& oOutput) {
  return RunCommand("'" + Qelfea() + "' " + iArguments, oOutput);
}

inline std::string Read(const std::string& iPath) {
  std::ifstream in(iPath, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}
