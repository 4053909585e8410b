#pragma once
// The command-line tool's side of the user interface: messages go to stderr, questions are
// answered yes (the user asked for the command), the password box is never shown.

#include "model/UserInterface.h"

#include <iostream>
#include <mutex>

namespace brixel {

class ConsoleUi : public UserInterface {
public:
    explicit ConsoleUi(std::ostream& err) : err_(err) {}

    void showInformation(const std::string& text) override {
        std::lock_guard lock(mutex_);
        err_ << text << '\n';
        ++messages_;
    }
    bool askYesNo(const std::string&) override { return true; }
    bool askPassword(int) override { return false; }
    void setStatus(const std::string&) override {}
    void saveFailed(const std::string& file) override {
        std::lock_guard lock(mutex_);
        err_ << "保存失败：" << file << '\n';
        saveFailures_ = true;
    }
    bool saveFailures() const { return saveFailures_; }
    // Information messages shown so far: an operation that showed one was refused.
    int messageCount() {
        std::lock_guard lock(mutex_);
        return messages_;
    }

private:
    std::ostream& err_;
    std::mutex mutex_;
    int messages_ = 0;
    bool saveFailures_ = false;
};

} // namespace brixel
