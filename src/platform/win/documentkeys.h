#pragma once
// The Save, Print and Preview keys of the panes that show a document (a help page, a file's
// description, geographic notes): one action per key in the order given, named by its key,
// with its picture and tip, each telling `clicked` its key.

#include <QIcon>
#include <QString>

#include <functional>
#include <initializer_list>

class QObject;
class QToolBar;

namespace nelbo {

struct DocumentKey {
    const char* key;
    const char* tip;
    QIcon picture;
};

// `receiver` owns the connections: they end with it.
void AddDocumentKeys(QToolBar* toolbar, std::initializer_list<DocumentKey> keys, QObject* receiver,
                     const std::function<void(const QString& key)>& clicked);

} // namespace nelbo
