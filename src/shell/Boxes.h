#pragma once
// The information, confirmation and password boxes, and the one place every modal window of the
// editor is opened through, so that tests can answer them without blocking. The boxes' layouts are
// the forms InfoBox.ui, ConfirmBox.ui and PasswordBox.ui.

#include <QDialog>
#include <QString>

#include <functional>

class QLineEdit;

namespace brixel::shell {

class Boxes {
public:
    virtual ~Boxes() = default;
    // "信息提示" with "确    定".
    virtual void information(QWidget* parent, const QString& text) = 0;
    // "提示信息" with "确  定" (true) and "取 消".
    virtual bool confirm(QWidget* parent, const QString& question) = 0;
    // "密码确认": true when the password of `mode` was typed.
    virtual bool password(QWidget* parent, int mode) = 0;
    // A file to open / to save to; empty when cancelled.
    virtual QString openFile(QWidget* parent, const QString& dir, const QString& filter) = 0;
    virtual QString saveFile(QWidget* parent, const QString& dir, const QString& filter) = 0;
    // Runs a modal dialog (the screen dialog) and returns its result.
    virtual int run(QDialog& dialog) = 0;
};

// The real boxes.
class DialogBoxes : public Boxes {
public:
    void information(QWidget* parent, const QString& text) override;
    bool confirm(QWidget* parent, const QString& question) override;
    bool password(QWidget* parent, int mode) override;
    QString openFile(QWidget* parent, const QString& dir, const QString& filter) override;
    QString saveFile(QWidget* parent, const QString& dir, const QString& filter) override;
    int run(QDialog& dialog) override { return dialog.exec(); }
};

// Boxes that close only through their buttons: no close, minimise or maximise box.
void makeButtonOnly(QDialog& dialog);

// A box that closes only through its buttons: the Escape key does nothing either.
class ButtonBox : public QDialog {
    Q_OBJECT
public:
    explicit ButtonBox(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

class InfoBox : public ButtonBox {
    Q_OBJECT
public:
    InfoBox(const QString& text, QWidget* parent = nullptr);
};

class ConfirmBox : public ButtonBox {
    Q_OBJECT
public:
    ConfirmBox(const QString& question, QWidget* parent = nullptr);
};

class PasswordBox : public ButtonBox {
    Q_OBJECT
public:
    // `wrong` shows the "wrong password" information (an information box by default).
    PasswordBox(int mode, std::function<void(const QString&)> wrong, QWidget* parent = nullptr);
    QLineEdit* field() const { return field_; }
    // "确 定" or Enter: closes accepted when the text is the password, else says so and stays.
    void tryAccept();

private:
    int mode_;
    std::function<void(const QString&)> wrong_;
    QLineEdit* field_;
};

} // namespace brixel::shell
