#include "base/InstanceLock.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace brixel {
namespace fs = std::filesystem;

namespace {

QString errnoText(int err) {
    switch (err) {
    case EACCES:
    case EPERM:
        return QStringLiteral("没有写入权限");
    case EROFS:
        return QStringLiteral("文件夹所在的文件系统只读");
    case ENOENT:
        return QStringLiteral("文件夹不存在，也无法创建");
    case ENOTDIR:
        return QStringLiteral("路径中有一段不是文件夹");
    case ENOSPC:
        return QStringLiteral("磁盘已满");
    default:
        return QString::fromLocal8Bit(std::strerror(err));
    }
}

// Why nothing can be written in `home`, as far as the file system tells.
QString whyNotWritable(const fs::path& home) {
    struct stat st {};
    if (::stat(home.c_str(), &st) != 0)
        return errnoText(errno);
    if (!S_ISDIR(st.st_mode))
        return QStringLiteral("这不是文件夹");
    if (::access(home.c_str(), W_OK) != 0)
        return errnoText(errno);
    const fs::path lockPath = home / "brixel.lock";
    if (::lstat(lockPath.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return QStringLiteral("“brixel.lock”已存在，但不是文件");
    return QStringLiteral("无法创建锁文件“brixel.lock”");
}

std::unique_ptr<QLockFile> lockFileIn(const fs::path& home, const char* name) {
    auto lock = std::make_unique<QLockFile>(QString::fromStdString((home / name).string()));
    // A lock left by a copy that ended without removing it is taken over (its process is gone);
    // a live copy's lock never ages.
    lock->setStaleLockTime(0);
    return lock;
}

// Whether a command holds the home now.
bool commandRunning(const fs::path& home) {
    const std::unique_ptr<QLockFile> probe = lockFileIn(home, "brixelctl.lock");
    return !probe->tryLock(0) && probe->error() == QLockFile::LockFailedError;
}

// Tells a lock held by another from a home where none can be made.
void refused(InstanceLock& result, const fs::path& home) {
    struct stat st {};
    const fs::path lockPath = home / "brixel.lock";
    const bool lockIsFile = ::lstat(lockPath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    if (result.lock->error() == QLockFile::LockFailedError && lockIsFile) {
        result.outcome = InstanceLock::Outcome::HeldByAnother;
    } else {
        result.outcome = InstanceLock::Outcome::CannotCreate;
        result.reason = whyNotWritable(home);
    }
    result.lock.reset();
    result.commandLock.reset();
}

} // namespace

InstanceLock lockHomeFolder(const fs::path& home, int waitForCommandMs) {
    InstanceLock result;
    result.lock = lockFileIn(home, "brixel.lock");
    if (result.lock->tryLock(0) ||
        (result.lock->error() == QLockFile::LockFailedError && waitForCommandMs > 0 && commandRunning(home) &&
         result.lock->tryLock(waitForCommandMs))) {
        result.outcome = InstanceLock::Outcome::Locked;
        return result;
    }
    refused(result, home);
    return result;
}

InstanceLock lockHomeFolderForCommand(const fs::path& home, int waitMs) {
    InstanceLock result;
    result.commandLock = lockFileIn(home, "brixelctl.lock");
    result.lock = lockFileIn(home, "brixel.lock");
    if (result.commandLock->tryLock(std::max(0, waitMs)) && result.lock->tryLock(0)) {
        result.outcome = InstanceLock::Outcome::Locked;
        return result;
    }
    if (result.commandLock->error() != QLockFile::NoError) {
        // No turn among the commands: still running after the wait, or no lock can be made.
        result.lock = std::move(result.commandLock);
    }
    refused(result, home);
    return result;
}

QString lockFailureText(const fs::path& home, const QString& reason) {
    return QStringLiteral("无法在主文件夹中创建锁文件，程序不能启动。\n文件夹：%1\n原因：%2")
        .arg(QString::fromStdString(home.string()), reason);
}

QString lockHeldText(const fs::path& home) {
    return QStringLiteral(
               "主文件夹已被编辑程序（或另一条命令）占用，节目未修改。请先关闭编辑程序。\n文件夹：%1")
        .arg(QString::fromStdString(home.string()));
}

} // namespace brixel
