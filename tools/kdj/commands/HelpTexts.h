#pragma once

#include <string>

// What each command's --help says below its options: the files it takes, what
// it writes, its exit statuses, examples.
std::string RunHelpFooter();
std::string LiveHelpFooter();
std::string SampleHelpFooter();
std::string ProgramHelpFooter();
