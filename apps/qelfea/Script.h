// qelfea's script runner: one user action per line, each looked up in a table of actions.
#pragma once

#include <iosfwd>
#include <string>

class Session;

// Performs every action of iScript on the session's panel; 0, or 1 after printing the first bad
// line to stderr with iScriptName, its line number and what is wrong.
int RunScript(Session& ioSession, std::istream& iScript, const std::string& iScriptName);
