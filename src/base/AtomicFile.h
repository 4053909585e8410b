#pragma once
// The one way the project writes a file: a temporary file in the same folder, flushed to disk,
// then renamed over the old one, so a file is never left half-written.

#include <filesystem>
#include <string>
#include <string_view>

namespace brixel {

struct WriteResult {
    bool ok = true;
    std::string error; // why it failed, for the user
    std::string path;  // the file that was to be written
    explicit operator bool() const { return ok; }
};

// Writes `bytes` to `path`, creating the parent folders.
WriteResult writeFileAtomic(const std::filesystem::path& path, std::string_view bytes);

// Reads a whole file. Returns false when it cannot be opened or read.
bool readFile(const std::filesystem::path& path, std::string& bytes);

// Copies a file through the atomic writer.
WriteResult copyFileAtomic(const std::filesystem::path& from, const std::filesystem::path& to);

} // namespace brixel
