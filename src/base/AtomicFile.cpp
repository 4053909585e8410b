/*
 * Writes a file by putting the bytes in a temporary beside it, keeping the old file's permission
 * bits, flushing to disk and renaming the temporary over the target. Every failure after the
 * temporary exists unlinks it and returns a WriteResult with ok false and a message ending in the
 * path. readFile reads a whole file in binary and reports any stream error as false.
 * copyFileAtomic reads the source this way, then hands the bytes to the atomic writer.
 */
#include "base/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace brixel {
namespace fs = std::filesystem;

WriteResult writeFileAtomic(const fs::path& path, std::string_view bytes) {
    WriteResult result;
    result.path = path.string();
    // Sets ok to false and the message, then returns a copy of result, so each error path is one
    // return statement.
    auto fail = [&](const std::string& what) {
        result.ok = false;
        result.error = what + ": " + path.string();
        return result;
    };

    std::error_code ec;
    fs::path folder = path.parent_path();
    if (!folder.empty()) {
        fs::create_directories(folder, ec);
        if (ec)
            return fail("cannot create folder (" + ec.message() + ")");
    }

    // The temporary sits in the target's own folder (or "." when there is none) so that the rename
    // stays on one file system. For "a/b.ini" it is "a/.b.ini.XXXXXX"; mkstemp rewrites the X's in
    // place, which is why the string must be mutable.
    std::string tmpl =
        (folder.empty() ? fs::path(".") : folder).string() + "/." + path.filename().string() + ".XXXXXX";
    int fd = mkstemp(tmpl.data());
    if (fd < 0)
        return fail(std::string("cannot create temporary file (") + std::strerror(errno) + ")");

    const char* data = bytes.data();
    std::size_t left = bytes.size();
    // write may take fewer bytes than asked, so the loop advances by n until all are written and
    // retries when interrupted (EINTR).
    while (left > 0) {
        ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // errno is saved first because close and unlink may overwrite it.
            int err = errno;
            ::close(fd);
            ::unlink(tmpl.c_str());
            return fail(std::string("cannot write (") + std::strerror(err) + ")");
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    // Keep the permissions of a file being replaced; a new file gets the usual 0644.
    struct stat st {};
    mode_t mode = 0644;
    // mkstemp makes the file 0600; without this fchmod a new file would stay private. The mask
    // 07777 keeps the mode bits and drops the file-type bits.
    if (::stat(path.c_str(), &st) == 0)
        mode = st.st_mode & 07777;
    ::fchmod(fd, mode);
    // The data reaches the disk before the name points at it, so a crash leaves either the old
    // file or the new one.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        int err = errno;
        ::unlink(tmpl.c_str());
        return fail(std::string("cannot write (") + std::strerror(err) + ")");
    }
    // rename replaces the target in one step; until then the old file stays intact.
    if (::rename(tmpl.c_str(), path.c_str()) != 0) {
        int err = errno;
        ::unlink(tmpl.c_str());
        return fail(std::string("cannot replace (") + std::strerror(err) + ")");
    }
    return result;
}

bool readFile(const fs::path& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    // A read error (a folder where a file was expected, a failing disk) throws from the stream
    // buffer whatever the stream's exception mask says: it is an unreadable file, not a crash.
    try {
        // bytes is assigned only on success, so after a false return the caller's string is
        // unchanged.
        std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in.bad())
            return false;
        bytes = std::move(data);
    } catch (const std::ios_base::failure&) {
        return false;
    }
    return true;
}

WriteResult copyFileAtomic(const fs::path& from, const fs::path& to) {
    std::string bytes;
    if (!readFile(from, bytes))
        return WriteResult{false, "cannot read: " + from.string(), to.string()};
    return writeFileAtomic(to, bytes);
}

} // namespace brixel
