// The program: takes its arguments, names itself, connects the windows of the later parts
// of the program to the main window, and runs the entry procedure.

#include "app/programwindows.h"
#include "shell/folderrules.h"
#include "shell/startup.h"

#include <QApplication>

namespace {

// The program's title, under which its settings are kept: the transport-survey build is
// the executable named VKD2002 or ZURAZERA.
QString programTitle(const QString& exeName)
{
    const QString name = exeName.toUpper();
    return name == QLatin1String("VKD2002") || name == QLatin1String("ZURAZERA") ? QStringLiteral("VKD2002")
                                                                                 : QStringLiteral("Nelbo02");
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    nelbo::TakeProgramArguments(QApplication::arguments(), QApplication::applicationDirPath());
    QApplication::setApplicationName(programTitle(nelbo::ExeName));
    nelbo::InstallProgramWindows();
    if (!nelbo::Main())
        return 0;
    return app.exec();
}
