#pragma once
// A port, a clock and a user that record what the link's state machine does with them.

#include "link/LinkMachine.h"

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace brixel::link::test {

using Bytes = std::vector<std::uint8_t>;

class FakePort : public LinkPort {
public:
    bool open() override {
        ++opens;
        bool ok = openResults.empty() ? true : openResults.front();
        if (!openResults.empty())
            openResults.pop_front();
        isOpen = ok;
        return ok;
    }
    std::string openError() const override { return "打开串口失败！该串口不能用或已被占用。"; }
    std::string openHint() const override { return hint; }
    bool write(std::span<const std::uint8_t> bytes) override {
        if (!isOpen || (refuseAfter && writes.size() >= *refuseAfter))
            return false;
        writes.emplace_back(bytes.begin(), bytes.end());
        return true;
    }
    void close() override { isOpen = false; }

    // Every byte written, in order.
    Bytes stream() const {
        Bytes all;
        for (const Bytes& w : writes)
            all.insert(all.end(), w.begin(), w.end());
        return all;
    }

    std::deque<bool> openResults; // what the next opens return (true when empty)
    std::optional<std::size_t> refuseAfter;
    std::string hint;
    std::vector<Bytes> writes;
    bool isOpen = false;
    int opens = 0;
};

// Time moves only when a test says so; a fired timer runs the machine's handler.
class FakeClock : public LinkClock {
public:
    void start(LinkTimer t, int ms) override { due[t] = now + ms; }
    void stop(LinkTimer t) override { due.erase(t); }

    bool running(LinkTimer t) const { return due.count(t) != 0; }
    long remaining(LinkTimer t) const { return due.at(t) - now; }

    // Fires the pacing timer until only the reply timer (or nothing) runs. Returns the time spent.
    long runPauses(LinkMachine& m) {
        const long start = now;
        while (running(LinkTimer::Pace)) {
            now = due[LinkTimer::Pace];
            due.erase(LinkTimer::Pace);
            m.onTimer(LinkTimer::Pace);
        }
        return now - start;
    }
    // Lets `ms` pass, firing what falls due.
    void advance(LinkMachine& m, long ms) {
        const long end = now + ms;
        for (;;) {
            std::optional<std::pair<LinkTimer, long>> next;
            for (auto [t, at] : due)
                if (at <= end && (!next || at < next->second))
                    next = std::pair{t, at};
            if (!next)
                break;
            now = next->second;
            due.erase(next->first);
            m.onTimer(next->first);
        }
        now = end;
    }

    long now = 0;
    std::map<LinkTimer, long> due;
};

class FakeReport : public LinkReport {
public:
    void status(const std::string& t) override { statuses.push_back(t); }
    void appendStatus(const std::string& t) override { appended += t; }
    void box(const std::string& t) override { boxes.push_back(t); }
    void progressShown(int maximum) override {
        progressMax = maximum;
        barShown = true;
    }
    void progress(int value) override { progressValues.push_back(value); }
    void progressHidden() override { barShown = false; }
    void finished(const LinkOutcome& o) override { outcomes.push_back(o); }

    std::string lastStatus() const { return statuses.empty() ? "" : statuses.back(); }
    std::string lastBox() const { return boxes.empty() ? "" : boxes.back(); }

    std::vector<std::string> statuses;
    std::vector<std::string> boxes;
    std::string appended;
    std::vector<int> progressValues;
    int progressMax = -1;
    bool barShown = false;
    std::vector<LinkOutcome> outcomes;
};

} // namespace brixel::link::test
