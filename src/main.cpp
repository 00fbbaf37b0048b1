#include "dock.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    Dock dock;
    dock.show();
    return app.exec();
}
