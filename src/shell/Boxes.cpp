#include "shell/Boxes.h"

#include "model/Project.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace brixel::shell {

void makeButtonOnly(QDialog& dialog) {
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    dialog.setModal(true);
}

namespace {

QHBoxLayout* textBeside(QDialog& box, QStyle::StandardPixmap icon, const QString& text) {
    auto* row = new QHBoxLayout;
    auto* picture = new QLabel(&box);
    picture->setPixmap(box.style()->standardIcon(icon).pixmap(32, 32));
    auto* label = new QLabel(text, &box);
    label->setObjectName("text");
    label->setWordWrap(true);
    label->setMinimumWidth(220);
    row->addWidget(picture, 0, Qt::AlignTop);
    row->addWidget(label, 1);
    return row;
}

} // namespace

ButtonBox::ButtonBox(QWidget* parent) : QDialog(parent) {
    makeButtonOnly(*this);
}

void ButtonBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

InfoBox::InfoBox(const QString& text, QWidget* parent) : ButtonBox(parent) {
    setWindowTitle(QStringLiteral("信息提示"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(textBeside(*this, QStyle::SP_MessageBoxInformation, text));
    auto* ok = new QPushButton(QStringLiteral("确    定"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
}

ConfirmBox::ConfirmBox(const QString& question, QWidget* parent) : ButtonBox(parent) {
    setWindowTitle(QStringLiteral("提示信息"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(textBeside(*this, QStyle::SP_MessageBoxQuestion, question));
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("确  定"), this);
    ok->setObjectName("ok");
    auto* cancel = new QPushButton(QStringLiteral("取 消"), this);
    cancel->setObjectName("cancel");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
}

PasswordBox::PasswordBox(int mode, std::function<void(const QString&)> wrong, QWidget* parent)
    : ButtonBox(parent), mode_(mode), wrong_(std::move(wrong)) {
    setWindowTitle(QStringLiteral("密码确认"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("请输入密码"), this));
    field_ = new QLineEdit(this);
    field_->setEchoMode(QLineEdit::Password);
    // Every typed character shows as "*".
    field_->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    layout->addWidget(field_);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("确 定"), this);
    ok->setObjectName("ok");
    auto* cancel = new QPushButton(QStringLiteral("取 消"), this);
    cancel->setObjectName("cancel");
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &PasswordBox::tryAccept);
    connect(field_, &QLineEdit::returnPressed, this, &PasswordBox::tryAccept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
}

void PasswordBox::tryAccept() {
    if (checkPassword(mode_, field_->text().toStdString())) {
        accept();
        return;
    }
    const QString text = QStringLiteral("密码不正确，请重新输入！");
    if (wrong_)
        wrong_(text);
    else {
        InfoBox box(text, this);
        box.exec();
    }
}

void DialogBoxes::information(QWidget* parent, const QString& text) {
    InfoBox box(text, parent);
    box.exec();
}

bool DialogBoxes::confirm(QWidget* parent, const QString& question) {
    ConfirmBox box(question, parent);
    return box.exec() == QDialog::Accepted;
}

bool DialogBoxes::password(QWidget* parent, int mode) {
    PasswordBox box(
        mode, [this, parent](const QString& text) { information(parent, text); }, parent);
    return box.exec() == QDialog::Accepted;
}

QString DialogBoxes::openFile(QWidget* parent, const QString& dir, const QString& filter) {
    return QFileDialog::getOpenFileName(parent, QString(), dir, filter);
}

QString DialogBoxes::saveFile(QWidget* parent, const QString& dir, const QString& filter) {
    return QFileDialog::getSaveFileName(parent, QString(), dir, filter);
}

} // namespace brixel::shell
