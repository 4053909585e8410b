// TComm on a pseudo-terminal: chunks, opening twice, a line that goes away.

#include "link/TComm.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace brixel::link {
namespace {

// The far end of a line: a pseudo-terminal master whose slave TComm opens.
struct Pty {
    // Opens a pseudo-terminal master and also opens its slave here, set raw with cfmakeraw so
    // bytes written to the master arrive without line editing or echo; keeping this slave
    // descriptor open is what the hang-up test later takes away.
    Pty() {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        grantpt(master);
        unlockpt(master);
        path = ptsname(master);
        keep = ::open(path.c_str(), O_RDWR | O_NOCTTY);
        termios t{};
        tcgetattr(keep, &t);
        cfmakeraw(&t);
        tcsetattr(keep, TCSANOW, &t);
    }
    // The master is closed only when it is still a descriptor, because the hang-up test closes it
    // itself and sets it to -1.
    ~Pty() {
        if (master >= 0)
            ::close(master);
        ::close(keep);
    }
    // An ASSERT inside a void helper ends only this call, not the test; the test still fails when
    // the write is short.
    void send(const std::vector<std::uint8_t>& bytes) const {
        ASSERT_EQ(::write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    int master = -1;
    int keep = -1;
    std::string path;
};

// Runs a local Qt event loop for the given milliseconds so that TComm's queued work and signals
// can happen before a test looks at the results.
void spin(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Thirty bytes written at once come out as two receiveData chunks of 16 and 14; the last byte of
// the second chunk is 29, the last one written, so order is kept across the split.
TEST(TComm, ThirtyBytesWithoutAGapArriveAsSixteenAndFourteen) {
    Pty pty;
    TComm comm;
    std::vector<QByteArray> chunks;
    QObject::connect(&comm, &TComm::receiveData, [&](const QByteArray& c) { chunks.push_back(c); });
    ASSERT_TRUE(comm.openPort(QString::fromStdString(pty.path))) << comm.portOpenError().toStdString();
    std::vector<std::uint8_t> bytes(30);
    for (int i = 0; i < 30; ++i)
        bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    pty.send(bytes);
    spin(400);
    // Asserted before indexing so that a wrong count cannot read past the vector.
    ASSERT_EQ(chunks.size(), 2u);
    EXPECT_EQ(chunks[0].size(), 16);
    EXPECT_EQ(chunks[1].size(), 14);
    EXPECT_EQ(static_cast<std::uint8_t>(chunks[1].at(13)), 29);
}

// A write before opening fails, a second open fails with kAlreadyOpen but leaves the first open in
// place, an empty write fails, and one byte written reaches the master.
TEST(TComm, OpeningTwiceAndWritingClosed) {
    Pty pty;
    TComm comm;
    EXPECT_FALSE(comm.writePortData("x")) << "a closed port takes nothing";
    ASSERT_TRUE(comm.openPort(QString::fromStdString(pty.path)));
    EXPECT_FALSE(comm.openPort(QString::fromStdString(pty.path)));
    EXPECT_EQ(comm.portOpenError().toStdString(), kAlreadyOpen);
    EXPECT_TRUE(comm.portOpen());
    EXPECT_FALSE(comm.writePortData({}));
    EXPECT_TRUE(comm.writePortData("\xFA"));
    // Gives the byte time to cross the line before the master is read.
    spin(50);
    std::uint8_t b = 0;
    EXPECT_EQ(::read(pty.master, &b, 1), 1);
    EXPECT_EQ(b, 0xFA);
}

// Closing both the master and the kept slave leaves the line with no far end; TComm must emit
// requestHangup exactly once and end up closed.
TEST(TComm, ALineThatGoesAwayHangsUpOnce) {
    Pty pty;
    TComm comm;
    int hangups = 0;
    QObject::connect(&comm, &TComm::requestHangup, [&] { ++hangups; });
    ASSERT_TRUE(comm.openPort(QString::fromStdString(pty.path)));
    ::close(pty.master);
    // Marks the master as gone so the destructor does not close it a second time.
    pty.master = -1;
    ::close(pty.keep);
    // Gives keep a valid descriptor again, so the destructor's close does not act on a number that
    // may since have been reused.
    pty.keep = ::open("/dev/null", O_RDONLY);
    spin(300);
    EXPECT_EQ(hangups, 1);
    EXPECT_FALSE(comm.portOpen());
}

// A path that does not exist fails with a non-empty error, and permissionDenied stays false
// because the failure is not one of access.
TEST(TComm, MissingDevice) {
    TComm comm;
    EXPECT_FALSE(comm.openPort("/dev/brixel-no-such-port"));
    EXPECT_FALSE(comm.portOpenError().isEmpty());
    EXPECT_FALSE(comm.permissionDenied());
}

// Plain files in a temporary folder stand in for devices: one with owner and group read-write, one
// with owner read-write only; the first hint names the path and the usermod command for
// deviceGroup, the second names the owner and offers no usermod.
TEST(TComm, PermissionHintNamesTheGroupAndTheFixWhenTheGroupMayUseTheDevice) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString groupDevice = dir.filePath("ttyUSB0"), ownerDevice = dir.filePath("pts0");
    for (const QString& path : {groupDevice, ownerDevice}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QFile::setPermissions(groupDevice, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ReadGroup | QFileDevice::WriteGroup);
    QFile::setPermissions(ownerDevice, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QString hint = permissionHint(groupDevice);
    EXPECT_TRUE(hint.contains(groupDevice));
    EXPECT_TRUE(hint.contains("sudo usermod -aG " + deviceGroup(groupDevice) + " $USER"))
        << hint.toStdString();
    // A device only its owner may use (a pseudo-terminal): no group would help.
    const QString owner = permissionHint(ownerDevice);
    EXPECT_FALSE(owner.contains("usermod")) << owner.toStdString();
    EXPECT_TRUE(owner.contains(QFileInfo(ownerDevice).owner())) << owner.toStdString();
}

} // namespace
} // namespace brixel::link
