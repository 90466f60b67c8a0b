#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Flintvale"));
    QWidget window;
    window.setWindowTitle(QStringLiteral("Flintvale"));
    window.show();
    return QApplication::exec();
}
