#pragma once
// TComm: the serial port under the link, a thin class over QSerialPort. Exclusive, 8N1 at the
// chosen baud rate, no flow control. Writes are queued and never block the caller. Received bytes
// come as chunks of at most InputLen bytes, a chunk ending after ReadIntervalTimeout ms of silence,
// in order, on the owner's thread. A device that vanishes (an unplugged adapter, a closed
// pseudo-terminal) ends the port and raises requestHangup(), once.

#include <QByteArray>
#include <QObject>
#include <QString>

class QSerialPort;
class QTimer;

namespace brixel::link {

inline constexpr int kDefaultBaudRate = 38400;
inline constexpr int kInputLen = 16;
inline constexpr int kReadIntervalTimeoutMs = 100;

// Open errors of the component itself.
inline constexpr const char* kAlreadyOpen = "This serial port already opened";
inline constexpr const char* kOpenFailed = "Error opening serial port";

class TComm : public QObject {
    Q_OBJECT
public:
    explicit TComm(QObject* parent = nullptr);
    ~TComm() override;

    int baudRate = kDefaultBaudRate;
    int inputLen = kInputLen;
    int readIntervalTimeout = kReadIntervalTimeoutMs;

    // Opens `device` (a path). On failure portOpenError() says why (empty on success) and
    // permissionDenied() tells whether the user lacks the right to open it.
    bool openPort(const QString& device);
    void closePort();
    bool portOpen() const;
    QString portOpenError() const { return openError_; }
    bool permissionDenied() const { return permissionDenied_; }
    QString device() const { return device_; }

    // Queues the bytes. False when the port is closed or `bytes` is empty.
    bool writePortData(const QByteArray& bytes);

signals:
    void receiveData(const QByteArray& chunk); // OnReceiveData
    void requestHangup();                      // OnRequestHangup

private:
    void readAvailable();
    void flushPending();
    void lost();

    QSerialPort* port_ = nullptr;
    QTimer* silence_ = nullptr;
    QByteArray pending_;
    QString openError_;
    QString device_;
    bool permissionDenied_ = false;
    bool hangingUp_ = false;
    unsigned opening_ = 0; // counts the openings, so a late hang-up never ends a newer one
};

// The group owning a device file ("dialout"), empty when unknown.
QString deviceGroup(const QString& device);
// The status text for a port the user may not open: the device, its group and the fix.
QString permissionHint(const QString& device);

} // namespace brixel::link
