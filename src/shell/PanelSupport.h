#pragma once
// Small helpers shared by the properties panel's page files.

#include <QComboBox>
#include <QString>
#include <QStringList>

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

} // namespace brixel::shell
