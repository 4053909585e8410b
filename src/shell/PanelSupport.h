#pragma once
// Small helpers shared by the properties panel's page files.

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QString>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

#include <string>
#include <string_view>

namespace brixel::shell {

inline QString qs(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

inline std::string ss(const QString& s) {
    return s.toStdString();
}

// The numbers from..to as list entries.
inline void addNumbers(QComboBox* list, int from, int to) {
    for (int i = from; i <= to; ++i)
        list->addItem(QString::number(i));
}

// An out-of-range stored index shows the first entry.
inline void setIndex(QComboBox* list, int index) {
    list->setCurrentIndex(index >= 0 && index < list->count() ? index : (list->count() ? 0 : -1));
}

// A field the user cannot change looks it: the colour of the window around it instead of the
// white of an input.
inline void setFieldReadOnly(QLineEdit* field, bool readOnly) {
    field->setReadOnly(readOnly);
    QPalette palette = field->palette();
    const QWidget* around = field->parentWidget() ? field->parentWidget() : field;
    palette.setColor(QPalette::Base, readOnly ? around->palette().color(QPalette::Window)
                                              : QApplication::palette(field).color(QPalette::Base));
    field->setPalette(palette);
}

// A field as wide as `sample` typed into it, frame and margins included.
inline void fitFieldTo(QLineEdit* field, const QString& sample) {
    QStyleOptionFrame option;
    option.initFrom(field);
    const QMargins margins = field->textMargins();
    // 2 pixels each side is the room QLineEdit keeps around its text.
    const QSize text(field->fontMetrics().horizontalAdvance(sample) + margins.left() + margins.right() + 4,
                     field->sizeHint().height());
    field->setFixedWidth(field->style()->sizeFromContents(QStyle::CT_LineEdit, &option, text, field).width());
}

// A list narrower than its entries opens wide enough to show them whole, and the box names its
// full current entry as a tooltip. Both follow the entries when the list is filled again.
inline void showEntriesWhole(QComboBox* list) {
    const auto fit = [list] {
        int widest = 0;
        for (int i = 0; i < list->count(); ++i)
            widest = std::max(widest, list->view()->fontMetrics().horizontalAdvance(list->itemText(i)));
        const int room = 2 * list->view()->frameWidth() +
                         list->view()->verticalScrollBar()->sizeHint().width() +
                         list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) * 2 + 8;
        list->view()->setMinimumWidth(widest + room);
        list->setToolTip(list->currentText());
    };
    QObject::connect(list->model(), &QAbstractItemModel::rowsInserted, list, fit);
    QObject::connect(list->model(), &QAbstractItemModel::rowsRemoved, list, fit);
    QObject::connect(list->model(), &QAbstractItemModel::modelReset, list, fit);
    QObject::connect(list->model(), &QAbstractItemModel::dataChanged, list, fit);
    QObject::connect(list, &QComboBox::currentTextChanged, list, &QWidget::setToolTip);
    fit();
}

} // namespace brixel::shell
