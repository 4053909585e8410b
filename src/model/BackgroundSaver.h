#pragma once
// Writes programme files on one worker thread, in the order the saves were started. Each job
// carries its own copy of the records, taken when the save started.

#include "model/ScreenModel.h"

#include <QDate>

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace brixel {

struct SaveJob {
    ScreenModel snapshot;
    std::vector<int> areaCounts;
    std::filesystem::path file;
    QDate date;
    // Told whether the file was written, on the worker thread, after the write.
    std::function<void(bool written)> done;
};

class BackgroundSaver {
public:
    // `onFailure` gets the file name of a save that failed; it runs on the worker thread.
    explicit BackgroundSaver(std::function<void(const std::string&)> onFailure);
    ~BackgroundSaver(); // finishes every save started

    void start(SaveJob job);
    // Waits until every save started so far is written.
    void wait();

private:
    void run();

    std::function<void(const std::string&)> onFailure_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<SaveJob> jobs_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread worker_;
};

} // namespace brixel
