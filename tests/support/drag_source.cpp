// A window to drag things from, as a file manager would: the end-to-end
// tests press the mouse on it with xdotool and drag onto the dock. What it
// carries comes from the command line:
//
//   drag_source [--actions copy,move,link] [--text TEXT] [URL...]
//
// URLs go as text/uri-list; --text adds plain text. After one drag it prints
// "result: <action>" (the action the target chose, "ignore" when refused)
// and ends ten seconds later.

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <cstdio>

namespace {

const char* action_name(Qt::DropAction action)
{
    switch (action) {
    case Qt::CopyAction: return "copy";
    case Qt::MoveAction: return "move";
    case Qt::LinkAction: return "link";
    default: return "ignore";
    }
}

class DragSource : public QWidget
{
public:
    DragSource(QList<QUrl> urls, QString text, Qt::DropActions actions)
        : urls(std::move(urls))
        , text(std::move(text))
        , actions(actions)
    {
        setWindowTitle(QStringLiteral("drag source"));
        setFixedSize(160, 120);
        setStyleSheet(QStringLiteral("background-color: #3070C0;"));
    }

protected:
    void mousePressEvent(QMouseEvent* event) override { press = event->position().toPoint(); }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (!(event->buttons() & Qt::LeftButton)
            || (event->position().toPoint() - press).manhattanLength() < QApplication::startDragDistance())
            return;
        auto* data = new QMimeData;
        if (!urls.isEmpty())
            data->setUrls(urls);
        if (!text.isEmpty())
            data->setText(text);
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        const Qt::DropAction result = drag->exec(actions, Qt::MoveAction);
        std::printf("result: %s\n", action_name(result));
        std::fflush(stdout);
        // The target fetches the data after the drop: a file manager stays,
        // and so does this window for a while.
        QTimer::singleShot(10000, qApp, &QApplication::quit);
    }

private:
    QList<QUrl> urls;
    QString text;
    Qt::DropActions actions;
    QPoint press;
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QList<QUrl> urls;
    QString text;
    Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    const QStringList arguments = app.arguments().mid(1);
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--text") && i + 1 < arguments.size()) {
            text = arguments[++i];
        } else if (arguments[i] == QLatin1String("--actions") && i + 1 < arguments.size()) {
            actions = {};
            for (const QString& name : arguments[++i].split(QLatin1Char(','))) {
                if (name == QLatin1String("copy"))
                    actions |= Qt::CopyAction;
                else if (name == QLatin1String("move"))
                    actions |= Qt::MoveAction;
                else if (name == QLatin1String("link"))
                    actions |= Qt::LinkAction;
            }
        } else {
            urls << QUrl(arguments[i]);
        }
    }
    DragSource window(urls, text, actions);
    window.move(0, 0);
    window.show();
    return app.exec();
}
