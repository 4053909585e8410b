#pragma once
// brixelctl run in this process as a script runs it: its exit code and what it printed.

#include "cli/Commands.h"

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace brixel::test {

struct CliOutcome {
    int code = -1;
    std::string out, err;
};

// `input` is what the command reads on standard input.
inline CliOutcome runCli(const std::vector<std::string>& args, const std::string& input = {}) {
    std::istringstream in(input);
    std::ostringstream out, err;
    const int code = runBrixelctl(args, in, out, err);
    return {code, out.str(), err.str()};
}

// The same on the home folder `home`.
inline CliOutcome runCli(const std::filesystem::path& home, std::vector<std::string> args,
                         const std::string& input = {}) {
    args.insert(args.begin(), {"--home", home.string()});
    return runCli(args, input);
}

} // namespace brixel::test
