#pragma once
// The far end of a pseudo-terminal, played by the test as a card: what the editor wrote is read
// back, and replies go the other way.

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace brixel::test {

class PtyCard {
public:
    PtyCard() {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (master_ >= 0 && ::grantpt(master_) == 0 && ::unlockpt(master_) == 0)
            device_ = ::ptsname(master_);
    }
    ~PtyCard() {
        if (master_ >= 0)
            ::close(master_);
    }
    PtyCard(const PtyCard&) = delete;
    PtyCard& operator=(const PtyCard&) = delete;

    // The device the editor opens; empty when no pseudo-terminal could be made.
    const std::string& device() const { return device_; }

    // Runs the event loop until `count` bytes have arrived from the editor (or `waitMs` passed),
    // and returns everything that arrived.
    std::vector<std::uint8_t> receive(std::size_t count, int waitMs = 60000) {
        std::vector<std::uint8_t> got;
        QDeadlineTimer deadline(waitMs);
        while (got.size() < count && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            std::uint8_t buffer[4096];
            const ssize_t n = ::read(master_, buffer, sizeof buffer);
            if (n > 0)
                got.insert(got.end(), buffer, buffer + n);
        }
        return got;
    }
    void reply(const std::vector<std::uint8_t>& bytes) {
        [[maybe_unused]] const ssize_t n = ::write(master_, bytes.data(), bytes.size());
    }

private:
    int master_ = -1;
    std::string device_;
};

// Runs the event loop until `done` holds or a minute has passed; returns `done()`.
template <typename Done> bool waitFor(Done done) {
    QDeadlineTimer deadline(60000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

} // namespace brixel::test
