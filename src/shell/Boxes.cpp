/*
 * Implements the modal message boxes and the real dialog entry points. ButtonBox removes the
 * window's close, minimise and maximise buttons and swallows Escape, so InfoBox, ConfirmBox and
 * PasswordBox can only be closed through their own buttons. Each box builds its form from a local
 * Ui object, puts the style's icon and text in it, and wires its buttons to accept or reject.
 * DialogBoxes opens each box with exec and turns the result into a bool, or hands file choice to
 * QFileDialog. A wrong password does not close PasswordBox; the message goes to a callback, which
 * DialogBoxes routes back through its own information().
 */
#include "shell/Boxes.h"

#include "model/Project.h"
#include "ui_ConfirmBox.h"
#include "ui_InfoBox.h"
#include "ui_PasswordBox.h"

#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

namespace brixel::shell {

void makeButtonOnly(QDialog& dialog) {
    // With CustomizeWindowHint, only the hints listed are kept, so the title bar stays but its
    // close, minimise and maximise buttons are dropped.
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    dialog.setModal(true);
}

namespace {

// The form's picture beside the message: the style's icon for the kind of box.
template <class Form>
void showMessage(QDialog& box, Form& form, QStyle::StandardPixmap icon, const QString& text) {
    // setupUi creates picture and text as children of the box, so it must run before they are
    // touched; the box then owns them after the local form object is gone.
    form.setupUi(&box);
    form.picture->setPixmap(box.style()->standardIcon(icon).pixmap(32, 32));
    form.text->setText(text);
}

} // namespace

ButtonBox::ButtonBox(QWidget* parent) : QDialog(parent) {
    makeButtonOnly(*this);
}

void ButtonBox::keyPressEvent(QKeyEvent* event) {
    // QDialog's own handler would reject on Escape; accepting the event and returning keeps the
    // box open.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    // Other keys, Enter included, keep the default dialog handling.
    QDialog::keyPressEvent(event);
}

InfoBox::InfoBox(const QString& text, QWidget* parent) : ButtonBox(parent) {
    Ui::InfoBox form;
    showMessage(*this, form, QStyle::SP_MessageBoxInformation, text);
    connect(form.ok, &QPushButton::clicked, this, &QDialog::accept);
}

ConfirmBox::ConfirmBox(const QString& question, QWidget* parent) : ButtonBox(parent) {
    Ui::ConfirmBox form;
    showMessage(*this, form, QStyle::SP_MessageBoxQuestion, question);
    connect(form.ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(form.cancel, &QPushButton::clicked, this, &QDialog::reject);
}

PasswordBox::PasswordBox(int mode, std::function<void(const QString&)> wrong, QWidget* parent)
    : ButtonBox(parent), mode_(mode), wrong_(std::move(wrong)) {
    Ui::PasswordBox form;
    form.setupUi(this); // the field shows every typed character as "*"
    // The pointer is kept because the local form object is destroyed when the constructor ends,
    // while the field lives on as a child of the box.
    field_ = form.field;
    connect(form.ok, &QPushButton::clicked, this, &PasswordBox::tryAccept);
    connect(field_, &QLineEdit::returnPressed, this, &PasswordBox::tryAccept);
    connect(form.cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void PasswordBox::tryAccept() {
    if (checkPassword(mode_, field_->text().toStdString())) {
        accept();
        return;
    }
    const QString text = QStringLiteral("密码不正确，请重新输入！");
    // On a wrong password the box stays open: the message goes either to the callback or to a
    // nested InfoBox parented to this box.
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
    // Cancel gives false, and so does any other way out that is not accepted.
    return box.exec() == QDialog::Accepted;
}

bool DialogBoxes::password(QWidget* parent, int mode) {
    PasswordBox box(
        mode, [this, parent](const QString& text) { information(parent, text); }, parent);
    return box.exec() == QDialog::Accepted;
}

QString DialogBoxes::openFile(QWidget* parent, const QString& dir, const QString& filter) {
    // The empty caption leaves the title to Qt. As Qt documents, the result is empty when the user
    // cancels.
    return QFileDialog::getOpenFileName(parent, QString(), dir, filter);
}

QString DialogBoxes::saveFile(QWidget* parent, const QString& dir, const QString& filter) {
    return QFileDialog::getSaveFileName(parent, QString(), dir, filter);
}

} // namespace brixel::shell
