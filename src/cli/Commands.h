#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace brixel {

// Runs brixelctl with its arguments (without the program name). Returns the exit code:
// 0 success, 1 the project or the card refused, 2 usage error.
int runBrixelctl(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// The same with standard input (`text -` reads it).
int runBrixelctl(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                 std::ostream& err);

} // namespace brixel
