#pragma once

// Drives modal dialogs from inside a test: their exec() runs its own event
// loop, so the answer comes from a timer.

#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>

// When a ModalAnswer answers.
enum class AnswerWhen {
    // As soon as the dialog shows.
    Shown,
    // Once the dialog is the active window, as for a user: its focus widget
    // has had its focus-in event (a list then makes its first row current).
    // A dialog that the answer left open is then closed, so that a failed
    // answer does not hang the test.
    Active,
};

// Answers the next modal dialog of type T.
template <typename T>
class ModalAnswer
{
public:
    explicit ModalAnswer(std::function<void(T*)> answer, AnswerWhen when = AnswerWhen::Shown)
    {
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [this, answer, when] {
            auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
            if (!dialog || (when == AnswerWhen::Active && !dialog->isActiveWindow()))
                return;
            timer.stop();
            seen = true;
            answer(dialog);
            if (when == AnswerWhen::Active && dialog->isVisible())
                dialog->close();
        });
        timer.start();
    }
    bool seen = false;

private:
    QTimer timer;
};

// Closes every message box that shows, remembering the last one.
class MessageBoxCloser
{
public:
    MessageBoxCloser()
    {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                ++shown;
                title = box->windowTitle();
                text = box->text();
                icon = box->icon();
                parent = box->parentWidget();
                had_window_icon = !box->windowIcon().isNull();
                box->close();
            }
        });
        timer.start();
    }

    int shown = 0;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QWidget* parent = nullptr;
    bool had_window_icon = false;

private:
    QTimer timer;
};
