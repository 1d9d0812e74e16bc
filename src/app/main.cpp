#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Ravelo"));
    QApplication::setApplicationName(QStringLiteral("Ravelo"));

    QMainWindow window;
    window.setObjectName(QStringLiteral("Frm_Main"));
    window.setWindowTitle(QStringLiteral("Ravelo"));
    window.setCentralWidget(new QLabel(QStringLiteral("Ravelo"), &window));
    window.resize(800, 600);
    window.show();
    return app.exec();
}
