#pragma once

#include <string>

namespace kdj_cli {

// What each command's --help says below its options: the files it takes, what
// it writes, its exit statuses, examples.
std::string RunHelpFooter();
std::string LiveHelpFooter();
std::string SampleHelpFooter();
std::string ProgramHelpFooter();

}  // namespace kdj_cli
