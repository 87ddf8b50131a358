// The corv executable's command line: a table of commands (name, summary, options with
// their help, an example, the function that runs it), the help printed from it, and the
// usage errors that name the wrong word with the nearest right one. Nothing here starts
// anything before a command's own function runs, so help and usage errors stay cheap.
#pragma once

#include <string>
#include <vector>

namespace corv {

// Runs the command that argv names; returns the exit status (0 for help, 2 for a
// usage error, else the command's own).
int runCommandLine(int argc, char** argv);

// The candidate nearest to `word` by edit distance (a swap of two neighbouring letters
// counts as one edit), or "" when none is near enough to be a likely slip of the keys.
std::string nearestWord(const std::string& word, const std::vector<std::string>& candidates);

}  // namespace corv
