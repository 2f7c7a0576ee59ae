/*
 * Adds one toolbar action per DocumentKey, in the order given, each reporting its own key to the
 * shared callback.
 */
#include "platform/win/documentkeys.h"

#include <QAction>
#include <QToolBar>

namespace nelbo {

void AddDocumentKeys(QToolBar* toolbar, std::initializer_list<DocumentKey> keys, QObject* receiver,
                     const std::function<void(const QString& key)>& clicked)
{
    for (const DocumentKey& k : keys) {
        const QString key = QLatin1String(k.key);
        QAction* action = toolbar->addAction(k.picture, key);
        action->setObjectName(key);
        action->setToolTip(QLatin1String(k.tip));
        // The lambda copies clicked and key, so the caller's function may end once this returns.
        QObject::connect(action, &QAction::triggered, receiver, [clicked, key] { clicked(key); });
    }
}

} // namespace nelbo
