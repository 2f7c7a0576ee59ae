#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Nelbo02"));
    window.setCentralWidget(new QMdiArea);
    window.resize(800, 673);
    window.show();
    return app.exec();
}
