/*
 * Records into FakeUi's public fields what the operations tell the user, and answers from a
 * script. showInformation, setStatus and saveFailed append under the mutex, so these three may be
 * called from another thread while a test runs. askYesNo, askPassword and takeMessages do not
 * lock.
 */
#include "support/FakeUi.h"

namespace brixel::test {

void FakeUi::showInformation(const std::string& text) {
    std::lock_guard lock(mutex_);
    messages.push_back(text);
}

bool FakeUi::askYesNo(const std::string& question) {
    questions.push_back(question);
    return answer;
}

// The mode is ignored; scripted answers are used in order, and a no answer is given once they run
// out.
bool FakeUi::askPassword(int) {
    if (passwordAnswers.empty())
        return false;
    bool a = passwordAnswers.front();
    passwordAnswers.pop_front();
    return a;
}

void FakeUi::setStatus(const std::string& text) {
    std::lock_guard lock(mutex_);
    statuses.push_back(text);
}

void FakeUi::saveFailed(const std::string& file) {
    {
        // The lock is released at the end of this block, before the base call, because the base
        // reports through setStatus and showInformation, and those overrides take the same mutex.
        std::lock_guard lock(mutex_);
        failedSaves.push_back(file);
    }
    UserInterface::saveFailed(file); // the status bar and the information box
}

// Swapping hands back every recorded message and leaves the list empty for the next check.
std::vector<std::string> FakeUi::takeMessages() {
    std::vector<std::string> m;
    m.swap(messages);
    return m;
}

} // namespace brixel::test
