#pragma once
// One editor per home folder: a lock file in the home folder. Another copy holding the lock and a
// home folder where no lock can be made are told apart, so that the second is explained to the
// user instead of looking like the first. The commands that change programmes take the same lock,
// so that they never write under an open editor.

#include <QLockFile>
#include <QString>

#include <filesystem>
#include <memory>

namespace brixel {

struct InstanceLock {
    enum class Outcome { Locked, HeldByAnother, CannotCreate };
    Outcome outcome = Outcome::CannotCreate;
    std::unique_ptr<QLockFile> lock;        // held while it lives (Locked only)
    std::unique_ptr<QLockFile> commandLock; // a command's turn among commands, held with `lock`
    QString reason;                         // why no lock could be made (CannotCreate only)
};

// The editor's lock "brixel.lock" in `home`. Another editor holding it is answered at once; a
// command holding it (it also holds "brixelctl.lock", and ends within moments) is waited for, up
// to `waitForCommandMs`.
InstanceLock lockHomeFolder(const std::filesystem::path& home, int waitForCommandMs = 0);

// A command's lock: its turn after any other command on the same home (waited for up to
// `waitMs`), then the editor's lock without waiting, so an open editor is refused at once.
InstanceLock lockHomeFolderForCommand(const std::filesystem::path& home, int waitMs);

// The information text when no lock can be made: the folder and the reason.
QString lockFailureText(const std::filesystem::path& home, const QString& reason);

// A command that would change the programmes, told that the editor (or another such command) has
// the home folder.
QString lockHeldText(const std::filesystem::path& home);

} // namespace brixel
