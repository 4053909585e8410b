/*
 * Declares a test double for UserInterface. Each override appends what it was told to a public
 * field or bumps a counter, and questions are answered from answer and passwordAnswers. Tests read
 * and set these fields directly. The mutex in the source file guards only messages, statuses and
 * failedSaves, the three written under a lock.
 */
#pragma once
// A user interface that records what the operations said and answers questions from a script.

#include "model/UserInterface.h"

#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace brixel::test {

class FakeUi : public UserInterface {
public:
    void showInformation(const std::string& text) override;
    bool askYesNo(const std::string& question) override;
    bool askPassword(int mode) override;
    void setStatus(const std::string& text) override;
    void refreshView(const ViewRefresh& what) override { refreshes.push_back(what); }
    void clearCanvas() override { ++canvasClears; }
    void hideSlot(int slot) override { hiddenSlots.push_back(slot); }
    void openItemEditor(const std::string& item, bool newItem) override {
        editorsOpened.push_back(item);
        lastEditorNew = newItem;
    }
    void saveFailed(const std::string& file) override;

    // Takes the recorded messages.
    std::vector<std::string> takeMessages();
    // Returns an empty string when nothing was shown, so a check against an expected message fails
    // instead of failing on an empty vector.
    std::string lastMessage() const { return messages.empty() ? std::string() : messages.back(); }

    std::vector<std::string> messages;
    std::vector<std::string> questions;
    std::vector<std::string> statuses;
    std::vector<std::string> failedSaves;
    std::vector<ViewRefresh> refreshes;
    std::vector<int> hiddenSlots;
    std::vector<std::string> editorsOpened;
    bool lastEditorNew = false;
    int canvasClears = 0;
    bool answer = true; // the answer to every question
    // Taken from the front, one per password prompt; when it is empty every prompt answers false.
    std::deque<bool> passwordAnswers;

private:
    // Held only while messages, statuses or failedSaves are appended to.
    std::mutex mutex_;
};

} // namespace brixel::test
