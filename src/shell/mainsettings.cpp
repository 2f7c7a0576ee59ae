#include "shell/mainsettings.h"

#include "platform/win/runtime.h"
#include "platform/win/settings.h"
#include "shell/childwindows.h"
#include "shell/mainform.h"
#include "shell/mainmenus.h"

#include <QAction>
#include <QCoreApplication>

namespace nelbo {

namespace {

const QString Settings = QStringLiteral("Settings");
const QString RecentFile = QStringLiteral("RecentFile");
constexpr int RecentCount = 8;

// A stored number, or the default when the text is not one.
long storedNumber(const QString& key, long defaultValue)
{
    bool ok = false;
    const double value = GetSetting(ProgramTitle(), Settings, key, QString::number(defaultValue)).trimmed().toDouble(&ok);
    return ok ? static_cast<long>(roundHalfEven(value)) : defaultValue;
}

QString recentKey(int index)
{
    return QStringLiteral("Recent") + QString::number(index);
}

QAction* recentEntry(int index)
{
    return MainForm().menuEntry(IndexedName(QStringLiteral("mnuFileMRU"), index));
}

} // namespace

QString ProgramTitle()
{
    return QCoreApplication::applicationName();
}

void GetMainSettings()
{
    frmMain& form = MainForm();
    const long left = storedNumber(QStringLiteral("MainLeft"), 0);
    const long top = storedNumber(QStringLiteral("MainTop"), 0);
    const long width = storedNumber(QStringLiteral("MainWidth"), 12000);
    const long height = storedNumber(QStringLiteral("MainHeight"), 10100);
    form.move(twipsToPixels(left), twipsToPixels(top));
    form.resize(twipsToPixels(width), twipsToPixels(height));

    form.GridFont = GetSetting(ProgramTitle(), Settings, QStringLiteral("FontName"), QStringLiteral("MS Sans Serif"));
    form.FontSize = GetSetting(ProgramTitle(), Settings, QStringLiteral("FontSize"), QStringLiteral("10"));
    bool ok = false;
    const double size = form.FontSize.trimmed().toDouble(&ok);
    if (!ok || size <= 0)
        form.FontSize = QStringLiteral("10"); // also for an empty text
    QFont font(form.GridFont);
    font.setPointSize(ok && size > 0 ? static_cast<int>(roundHalfEven(size)) : 10);
    form.GlobalFont = font;

    if (childWindows().loadPreferences)
        childWindows().loadPreferences();
}

void SaveMainSettings()
{
    frmMain& form = MainForm();
    const QString title = ProgramTitle();
    SaveSetting(title, Settings, QStringLiteral("MainLeft"), QString::number(pixelsToTwips(form.x())));
    SaveSetting(title, Settings, QStringLiteral("MainTop"), QString::number(pixelsToTwips(form.y())));
    SaveSetting(title, Settings, QStringLiteral("MainWidth"), QString::number(pixelsToTwips(form.width())));
    SaveSetting(title, Settings, QStringLiteral("MainHeight"), QString::number(pixelsToTwips(form.height())));
    SaveSetting(title, Settings, QStringLiteral("FontName"), form.GridFont);
    SaveSetting(title, Settings, QStringLiteral("FontSize"), form.FontSize);
}

void LoadRecentFiles()
{
    for (int i = 0; i < RecentCount; ++i) {
        const QString path = GetSetting(ProgramTitle(), RecentFile, recentKey(i));
        if (path.isEmpty())
            continue;
        recentEntry(0)->setVisible(true);
        QAction* entry = recentEntry(i);
        entry->setData(path);
        entry->setText(QString(path).replace(QLatin1Char('&'), QLatin1String("&&")));
        entry->setVisible(true);
    }
}

bool IsRecentFile(const QString& path)
{
    for (int i = 0; i < RecentCount; ++i) {
        if (recentEntry(i)->data().toString() == path)
            return true;
    }
    return false;
}

void PushRecentFile(const QString& path)
{
    const QString title = ProgramTitle();
    for (int k = RecentCount - 1; k >= 1; --k)
        SaveSetting(title, RecentFile, recentKey(k), GetSetting(title, RecentFile, recentKey(k - 1)));
    SaveSetting(title, RecentFile, recentKey(0), path);
}

void AddRecentFile(const QString& path)
{
    if (!IsRecentFile(path))
        PushRecentFile(path);
    LoadRecentFiles();
}

} // namespace nelbo
