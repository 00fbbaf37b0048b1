#pragma once

// Drives modal dialogs from inside a test: their exec() runs its own event
// loop, so the answer comes from a timer.

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

// Answers the next modal dialog of type T as soon as it shows.
template <typename T>
class ModalAnswer
{
public:
    explicit ModalAnswer(std::function<void(T*)> answer)
    {
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [this, answer] {
            if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
                timer.stop();
                seen = true;
                answer(dialog);
            }
        });
        timer.start();
    }
    bool seen = false;

private:
    QTimer timer;
};
