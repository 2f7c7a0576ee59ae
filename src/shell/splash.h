#pragma once
// The splash window frmSplash, shown while the hidden main window loads, and the program's
// version information that it and the About box show.

#include <QPointer>
#include <QString>
#include <QWidget>

class QIcon;
class QLabel;

namespace nelbo {

// The version information of the build: the program's title (the application name), the
// company and product names of its build and its version number (the application version).
struct VersionInfo {
    QString title;
    QString companyName;
    QString productName;
    int major = 0;
    int minor = 0;
    int revision = 0;
};
VersionInfo ProgramVersionInfo();

// The program's emblem, the splash's designed logo, as the icon of its windows.
QIcon ProgramIcon();

// "Version 1.0.0".
QString VersionText(const VersionInfo& info);

// What the program needs to run, as the splash names it.
inline const QString PlatformRequirements = QStringLiteral("Linux with Qt 6.4 or later");

class frmSplash : public QWidget {
    Q_OBJECT
public:
    // Loads the logos of the program folder (the executable's folder unless given) and the
    // texts of the version information.
    explicit frmSplash(const VersionInfo& info = ProgramVersionInfo(), const QString& programFolder = {});

    QLabel* imgLogo = nullptr;
    QLabel* AppNameLogo = nullptr;
    QLabel* imgLogo2 = nullptr;
    QLabel* lblCompanyProduct = nullptr;
    QLabel* lblProductName = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblCompany = nullptr;
    QLabel* lblPlatform = nullptr;
    QLabel* lblCompany2 = nullptr;
    // Line1, the rule above the bottom texts: from x1 to x2 at y, in pixels.
    QLine line1() const { return m_line1; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Load(const VersionInfo& info, QString programFolder);

    QLine m_line1;
};

// The splash window of start-up: shown modeless and painted at once, then unloaded before the
// main window shows. A key press unloads it early; unloading it then does nothing.
frmSplash* ShowSplash();
void UnloadSplash();

} // namespace nelbo
