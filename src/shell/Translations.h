#pragma once
// Qt's own texts (file dialogs, standard buttons, context menus of text fields) in Chinese, from
// the translations installed with Qt.

class QCoreApplication;
class QTranslator;

namespace brixel::shell {

// Loads "qtbase_zh_CN" from Qt's translation folder into the application and returns the
// translator (owned by the application). Null when the file is not installed: Qt's texts then
// stay English and nothing else changes.
QTranslator* installQtTranslations(QCoreApplication& app);

} // namespace brixel::shell
