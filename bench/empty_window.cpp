// An empty window with the default dock's looks (62x62, frameless,
// translucent) and nothing else: what a start of the dock is compared with.
#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowFlags(Qt::FramelessWindowHint);
    window.setAttribute(Qt::WA_TranslucentBackground);
    window.setFixedSize(62, 62);
    window.show();
    return app.exec();
}
