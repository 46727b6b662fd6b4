// qelfea's script runner: one user action per line, each looked up in a table of actions.
#pragma once

#include <iosfwd>
#include <string>

class Session;

// The text of the script file iPath; false with "iPath: cannot read the script: reason" in oError.
// Only a regular file (or a link to one) is read: a pipe or a device is refused unread.
bool ReadScript(const std::string& iPath, std::string& oText, std::string& oError);

// Performs every action of iScript on the session's panel; 0, or 1 after printing the first bad
// line to stderr with iScriptName, its line number and what is wrong (the script stops there),
// or after the whole script when the panel refused a value, a cell text or a name.
int RunScript(Session& ioSession, std::istream& iScript, const std::string& iScriptName);
