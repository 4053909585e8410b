#include "link/TComm.h"

#include <QFileInfo>
#include <QSerialPort>
#include <QTimer>

namespace brixel::link {

TComm::TComm(QObject* parent) : QObject(parent), port_(new QSerialPort(this)), silence_(new QTimer(this)) {
    silence_->setSingleShot(true);
    silence_->setTimerType(Qt::PreciseTimer);
    connect(silence_, &QTimer::timeout, this, &TComm::flushPending);
    connect(port_, &QSerialPort::readyRead, this, &TComm::readAvailable);
    connect(port_, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
        // A vanished device shows as a read, write or resource error; anything else (an
        // unsupported line setting on a pseudo-terminal, say) leaves the port usable.
        if (e == QSerialPort::ResourceError || e == QSerialPort::ReadError || e == QSerialPort::WriteError)
            lost();
    });
}

TComm::~TComm() {
    closePort();
}

bool TComm::portOpen() const {
    return port_->isOpen();
}

bool TComm::openPort(const QString& device) {
    openError_.clear();
    permissionDenied_ = false;
    if (port_->isOpen()) {
        openError_ = kAlreadyOpen;
        return false;
    }
    device_ = device;
    port_->setPortName(device);
    port_->setBaudRate(baudRate);
    port_->setDataBits(QSerialPort::Data8);
    port_->setParity(QSerialPort::NoParity);
    port_->setStopBits(QSerialPort::OneStop);
    port_->setFlowControl(QSerialPort::NoFlowControl);
    // QSerialPort opens exclusively (a lock file and TIOCEXCL).
    if (!port_->open(QIODevice::ReadWrite)) {
        permissionDenied_ = port_->error() == QSerialPort::PermissionError;
        openError_ = QString::fromUtf8(kOpenFailed) + ": " + port_->errorString();
        port_->clearError();
        return false;
    }
    pending_.clear();
    hangingUp_ = false;
    ++opening_;
    port_->clear(); // nothing left over from before
    return true;
}

void TComm::closePort() {
    silence_->stop();
    pending_.clear();
    if (port_->isOpen())
        port_->close();
    port_->clearError();
}

bool TComm::writePortData(const QByteArray& bytes) {
    if (!port_->isOpen() || bytes.isEmpty())
        return false;
    return port_->write(bytes) == bytes.size(); // buffered; written as the line takes it
}

void TComm::readAvailable() {
    if (!port_->isOpen() || hangingUp_)
        return;
    pending_ += port_->readAll();
    const int len = inputLen > 0 ? inputLen : 1;
    while (pending_.size() >= len) {
        const QByteArray chunk = pending_.left(len);
        pending_.remove(0, len);
        emit receiveData(chunk); // the receiver may close the port
        if (!port_->isOpen())
            return;
    }
    if (pending_.isEmpty())
        silence_->stop();
    else
        silence_->start(readIntervalTimeout);
}

void TComm::flushPending() {
    if (pending_.isEmpty())
        return;
    const QByteArray chunk = pending_;
    pending_.clear();
    emit receiveData(chunk);
}

void TComm::lost() {
    if (!port_->isOpen() || hangingUp_)
        return;
    // Leave QSerialPort's own error handler before the port goes away; no chunks meanwhile.
    hangingUp_ = true;
    QTimer::singleShot(0, this, [this, opening = opening_] {
        if (opening != opening_ || !port_->isOpen())
            return; // closed (and maybe opened again) meanwhile
        hangingUp_ = false;
        closePort();
        emit requestHangup();
    });
}

QString deviceGroup(const QString& device) {
    return QFileInfo(device).group();
}

QString permissionHint(const QString& device) {
    const QFileInfo info(device);
    const QString group = deviceGroup(device);
    if (group.isEmpty())
        return QString("没有打开 %1 的权限").arg(device);
    // Joining the group helps only when the group may read and write the device.
    if (!info.permission(QFileDevice::ReadGroup | QFileDevice::WriteGroup))
        return QString("没有打开 %1 的权限：该设备只供用户 %2 使用").arg(device, info.owner());
    return QString("没有打开 %1 的权限：该设备属于 %2 组，请执行 sudo usermod -aG %2 $USER，然后重新登录")
        .arg(device, group);
}

} // namespace brixel::link
