/*
 * Keeps one program-wide list of guarded window pointers in registration order, and stores each
 * window's tag as a dynamic property on the window itself. Registering and listing both first
 * prune entries whose window has gone.
 */
#include "shell/windowlist.h"

#include <QMdiSubWindow>
#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace nelbo {

namespace {

const char* const TagProperty = "nelboTag";

QList<QPointer<QWidget>>& windows()
{
    static QList<QPointer<QWidget>> list;
    return list;
}

void dropDestroyed()
{
    windows().removeIf([](const QPointer<QWidget>& w) { return w.isNull(); });
}

} // namespace

void RegisterLoadedWindow(QWidget* window, const QString& tag)
{
    // The tag is set before the duplicate check, so a second registration retags the window but
    // keeps its place.
    window->setProperty(TagProperty, tag);
    dropDestroyed();
    for (const QPointer<QWidget>& w : windows()) {
        if (w == window)
            return;
    }
    windows().append(window);
    // Matching either a null guard or the raw address drops the entry, whether or not the guard is
    // already cleared when destroyed fires.
    QObject::connect(window, &QObject::destroyed, [window] {
        windows().removeIf([window](const QPointer<QWidget>& w) { return w.isNull() || w.data() == window; });
    });
}

QList<QWidget*> LoadedWindows()
{
    dropDestroyed();
    QList<QWidget*> result;
    for (const QPointer<QWidget>& w : windows())
        result.append(w.data());
    return result;
}

QString WindowTag(const QWidget* window)
{
    return window ? window->property(TagProperty).toString() : QString();
}

QWidget* WindowFrame(QWidget* window)
{
    if (window) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
            return sub;
    }
    return window;
}

} // namespace nelbo
