#include "shell/mainsettings.h"

#include "platform/win/runtime.h"
#include "platform/win/screenplace.h"
#include "platform/win/settings.h"
#include "shell/childwindows.h"
#include "shell/mainform.h"
#include "shell/mainmenus.h"

#include <QAction>
#include <QCoreApplication>

#include <algorithm>

namespace nelbo {

namespace {

const QString Settings = QStringLiteral("Settings");
const QString RecentFile = QStringLiteral("RecentFile");
constexpr int RecentCount = 8;
constexpr int DefaultWidthTwips = 12000;
constexpr int DefaultHeightTwips = 10100;
// Font sizes a tree or grid can draw legibly; a stored size beyond them is brought inside.
constexpr int SmallestFontSize = 6;
constexpr int LargestFontSize = 72;

// A stored number, or the default when the text is not a finite number.
long storedNumber(const QString& key, long defaultValue)
{
    return GetWholeNumberSetting(ProgramTitle(), Settings, key, defaultValue).value_or(defaultValue);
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
    const long width = storedNumber(QStringLiteral("MainWidth"), DefaultWidthTwips);
    const long height = storedNumber(QStringLiteral("MainHeight"), DefaultHeightTwips);
    // A place stored on a screen that is gone, or a size too large for this one with the frame
    // or too small to use, is brought back onto it.
    restorePlace(form, twipsRect(left, top, width, height),
                 twipsRect(0, 0, DefaultWidthTwips, DefaultHeightTwips).size());

    form.GridFont = GetSetting(ProgramTitle(), Settings, QStringLiteral("FontName"), QStringLiteral("MS Sans Serif"));
    form.FontSize = GetSetting(ProgramTitle(), Settings, QStringLiteral("FontSize"), QString::number(DefaultFontSize));
    long points = GetWholeNumberSetting(ProgramTitle(), Settings, QStringLiteral("FontSize"), DefaultFontSize).value_or(0);
    if (points <= 0) {
        points = DefaultFontSize;
        form.FontSize = QString::number(points); // also for an empty text
    } else if (points != std::clamp<long>(points, SmallestFontSize, LargestFontSize)) {
        points = std::clamp<long>(points, SmallestFontSize, LargestFontSize);
        form.FontSize = QString::number(points);
    }
    QFont font(form.GridFont);
    font.setPointSize(int(points));
    form.GlobalFont = font;

    childWindows().loadPreferences();
}

void SaveMainSettings()
{
    frmMain& form = MainForm();
    SaveSettings(ProgramTitle(), Settings,
                 {{QStringLiteral("MainLeft"), QString::number(pixelsToTwips(form.x()))},
                  {QStringLiteral("MainTop"), QString::number(pixelsToTwips(form.y()))},
                  {QStringLiteral("MainWidth"), QString::number(pixelsToTwips(form.width()))},
                  {QStringLiteral("MainHeight"), QString::number(pixelsToTwips(form.height()))},
                  {QStringLiteral("FontName"), form.GridFont},
                  {QStringLiteral("FontSize"), form.FontSize}});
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
    // One write for the whole list: a program killed in the middle leaves the old list or the new one.
    const QString title = ProgramTitle();
    QList<QPair<QString, QString>> list{{recentKey(0), path}};
    for (int k = 1; k < RecentCount; ++k)
        list.append({recentKey(k), GetSetting(title, RecentFile, recentKey(k - 1))});
    SaveSettings(title, RecentFile, list);
}

void AddRecentFile(const QString& path)
{
    if (!IsRecentFile(path))
        PushRecentFile(path);
    LoadRecentFiles();
}

} // namespace nelbo
