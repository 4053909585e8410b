/*
 * Holds one command's access to the project, opened the way the editor opens it. Write access
 * takes the home folder's lock first. select() turns a screen number, programme number and area
 * name into 1-based positions. requireArea() checks the area's type, and save() writes the
 * screen's programme file and waits for it. Refusals print to err and set exit code 1, and the
 * destructor waits for outstanding saves. FolderSnapshot records a folder's top-level regular
 * files, and restore() puts them back.
 */
#include "cli/ContentSession.h"

#include "base/AtomicFile.h"
#include "base/InstanceLock.h"
#include "model/ScreenStore.h"
#include "render/AreaRenderers.h"
#include "render/Fonts.h"

#include <QGuiApplication>

#include <algorithm>

namespace brixel {

// NodeLevel values are compared in order: --programme is added at Programme or deeper and --area
// at Area. Each is required only when the required level reaches it.
void addNodeOptions(CLI::App& command, NodeOptions& node, NodeLevel required, NodeLevel offered) {
    addScreenOption(command, node.screenNo);
    if (offered >= NodeLevel::Programme) {
        CLI::Option* p = command.add_option("--programme", node.programme, "programme (k of \"节目k\")")
                             ->check(CLI::Range(1, 9999));
        if (required >= NodeLevel::Programme)
            p->required();
    }
    if (offered >= NodeLevel::Area) {
        CLI::Option* a = command.add_option("--area", node.area, "area (\"文本1\", \"图文2\", ...)");
        if (required >= NodeLevel::Area)
            a->required();
    }
}

ContentSession::ContentSession(CliEnv& env, Access access) : env_(env), access_(access), ui_(env.err) {}

// Waiting here keeps the process from ending while a background save is still writing.
ContentSession::~ContentSession() {
    if (project_)
        project_->waitForSaves();
}

std::unique_ptr<ContentSession> ContentSession::open(CliEnv& env, Access access) {
    const std::filesystem::path home = env.home();
    std::unique_ptr<ContentSession> session(new ContentSession(env, access));
    if (access == Access::Write) {
        // Another command on the same home (two scripts at once) is waited for; the editor not.
        InstanceLock lock = lockHomeFolderForCommand(home, 30000);
        if (lock.outcome != InstanceLock::Outcome::Locked) {
            const QString text = lock.outcome == InstanceLock::Outcome::HeldByAnother
                                     ? lockHeldText(home)
                                     : lockFailureText(home, lock.reason);
            env.err << text.toStdString() << '\n';
            env.exitCode = 1;
            return nullptr;
        }
        // The locks move into the session, so they stay held until the session is destroyed.
        session->lock_ = std::move(lock.lock);
        session->commandLock_ = std::move(lock.commandLock);
    }
    // The editor's start: fonts first (the lists depend on them), then the current screen's
    // parameters, the tree and the records.
    session->app_ = ensureGuiApplication();
    installFontSubstitutions();
    fillFontList(session->state_);
    session->project_ = std::make_unique<Project>(home, session->state_, session->ui_);
    // The selection made by select() is not remembered, so the command does not change what the
    // editor opens next.
    session->project_->setRemembersSelection(false);
    session->state_.params =
        session->project_->store().loadParams(session->project_->store().currentScreenNo());
    session->project_->start();
    return session;
}

const ScreenNode& ContentSession::screen() const {
    // screenPos_ is 1-based and is set only by a successful select(), so this must not be called
    // before one.
    return project_->tree()[static_cast<std::size_t>(screenPos_ - 1)];
}

void ContentSession::refuse(const std::string& message) {
    env_.err << message << '\n';
    env_.exitCode = 1;
}

bool ContentSession::select(const NodeOptions& node) {
    // screenPosOf() gives 0 for a screen number with no tree node.
    const int sp = project_->screenPosOf(node.screenNo);
    if (sp == 0) {
        refuse("没有" + std::to_string(node.screenNo) + "号显示屏");
        return false;
    }
    const ScreenNode& s = project_->tree()[static_cast<std::size_t>(sp - 1)];
    int pp = 0;
    int ap = 0;
    std::string name;
    if (node.programme) {
        pp = *node.programme;
        // The programme number must lie in 1..count: with 3 programmes, --programme 4 is refused.
        if (pp < 1 || pp > static_cast<int>(s.programs.size())) {
            refuse(s.text() + "没有" + programNodeText(pp));
            return false;
        }
        if (node.area) {
            const std::vector<std::string>& areas = s.programs[static_cast<std::size_t>(pp - 1)].areas;
            const auto it = std::find(areas.begin(), areas.end(), *node.area);
            if (it == areas.end()) {
                refuse(programNodeText(pp) + "没有" + *node.area);
                return false;
            }
            // The area position is 1-based, from the first area with exactly this name.
            ap = static_cast<int>(it - areas.begin()) + 1;
            name = *it;
        }
    } else if (node.area) {
        // An area needs a programme, so --area without --programme is refused.
        refuse("先选择节目!");
        return false;
    }
    // The positions are stored only after every check passes, so a failed select() leaves the
    // earlier selection in place.
    project_->select({sp, pp, ap});
    screenPos_ = sp;
    programPos_ = pp;
    areaPos_ = ap;
    areaName_ = std::move(name);
    return true;
}

bool ContentSession::save() {
    // A read session, or one with no screen selected, never saves; this return leaves the exit
    // code unchanged.
    if (access_ != Access::Write || screenPos_ == 0)
        return false;
    const WriteResult r = project_->saveProgrammeFile(screenPos_);
    // Waiting first means that saveFailed() reports from background writes are counted before
    // saveFailures() is read.
    project_->waitForSaves();
    if (!r.ok || ui_.saveFailures()) {
        env_.exitCode = 1;
        return false;
    }
    return true;
}

bool ContentSession::requireArea(AreaType type) {
    // With no area selected (areaPos_ 0) the check fails too, and the message then has an empty
    // area name.
    if (areaPos_ && areaType() == type)
        return true;
    refuse(areaName_ + "不是" + std::string(typeWord(type)) + "分区!");
    return false;
}

std::filesystem::path ContentSession::areaFolder() const {
    return areaFolderOf(state_, home(), programPos_, areaPos_);
}

FolderSnapshot::FolderSnapshot(std::filesystem::path folder) : folder_(std::move(folder)) {
    std::error_code ec;
    // With ec the check does not throw; a folder that cannot be examined counts as missing.
    existed_ = std::filesystem::is_directory(folder_, ec);
    if (!existed_) {
        // Whatever of the path is missing now goes again on restore.
        while (folder_.has_parent_path() && folder_.parent_path() != folder_ &&
               !std::filesystem::exists(folder_.parent_path(), ec))
            folder_ = folder_.parent_path();
        return;
    }
    // Only regular files at the top level are kept, by file name; subfolders and files that cannot
    // be read are not recorded.
    for (const auto& entry : std::filesystem::directory_iterator(folder_, ec)) {
        std::string bytes;
        if (entry.is_regular_file(ec) && readFile(entry.path(), bytes))
            files_[entry.path().filename().string()] = std::move(bytes);
    }
}

void FolderSnapshot::restore() const {
    if (!existed_) {
        deleteDir(folder_);
        return;
    }
    std::error_code ec;
    std::vector<std::filesystem::path> made;
    // The new files are collected first and removed after the loop, so the directory is not
    // changed while it is being iterated.
    for (const auto& entry : std::filesystem::directory_iterator(folder_, ec))
        if (entry.is_regular_file(ec) && !files_.count(entry.path().filename().string()))
            made.push_back(entry.path());
    for (const auto& file : made)
        std::filesystem::remove(file, ec);
    // A file is rewritten only when it is missing or its bytes differ from the snapshot.
    for (const auto& [name, bytes] : files_) {
        std::string now;
        if (!readFile(folder_ / name, now) || now != bytes)
            writeFileAtomic(folder_ / name, bytes);
    }
}

} // namespace brixel
