// The rename dialog as the user drives it: typing over the selected name,
// then Return, Escape or a button.

#include "modal_answer.h"
#include "rename_entry_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <optional>

namespace {

// Types `text` key by key, as a keyboard layout of its script would: the
// key events carry the characters, whatever the script.
void type_text(QWidget* widget, const QString& text)
{
    // ASCII characters are sent as ordinary key clicks. Any other character goes as a Key_unknown
    // event carrying the character as its text, which the line edit inserts as typed.
    for (const QChar character : text) {
        if (character.unicode() < 0x80)
            QTest::keyClick(widget, character.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(character), Qt::NoModifier);
    }
}

} // namespace

class TestRenameEntryDialog : public QObject
{
    Q_OBJECT

private slots:
    void opens_with_the_name_selected();
    void answers_data();
    void answers();
    void ok_follows_the_field_data();
    void ok_follows_the_field();
};

// The dialog opens with the whole name selected, OK enabled and set as the default button, and a
// single "Name:" label attached to the field.
void TestRenameEntryDialog::opens_with_the_name_selected()
{
    RenameEntryDialog dialog(QStringLiteral("Tom & Jerry"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Rename"));
    QCOMPARE(dialog.name_field->text(), QStringLiteral("Tom & Jerry"));
    QCOMPARE(dialog.name_field->selectedText(), QStringLiteral("Tom & Jerry"));
    QVERIFY(dialog.ok_button->isEnabled());
    QVERIFY(dialog.ok_button->isDefault());
    const QList<QLabel*> labels = dialog.findChildren<QLabel*>();
    QCOMPARE(labels.size(), 1);
    QCOMPARE(labels.front()->text(), QStringLiteral("Name:"));
    QCOMPARE(labels.front()->buddy(), dialog.name_field);
}

void TestRenameEntryDialog::answers_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("finish"); // "return", "ok", "cancel" or "escape"
    // std::nullopt means the dialog gave no new name.
    QTest::addColumn<std::optional<QString>>("answer");

    const std::optional<QString> none;
    QTest::newRow("typed over the name") << "Browser" << "return" << std::optional(QStringLiteral("Browser"));
    QTest::newRow("the OK button") << "Browser" << "ok" << std::optional(QStringLiteral("Browser"));
    QTest::newRow("blanks at the ends go") << "  Browser  " << "return" << std::optional(QStringLiteral("Browser"));
    QTest::newRow("blanks inside stay") << "Web  Browser" << "return" << std::optional(QStringLiteral("Web  Browser"));
    QTest::newRow("ampersand and other scripts") << "Tom & Jerry — Ёжик 日本語" << "return"
                                                 << std::optional(QStringLiteral("Tom & Jerry — Ёжик 日本語"));
    // Blank or empty input leaves the dialog open, so Return changes nothing and no name comes
    // back.
    QTest::newRow("only blanks: Return does nothing") << "   " << "return" << none;
    QTest::newRow("nothing: Return does nothing") << "" << "return" << none;
    // A name equal to the current one after trimming, here "Firefox", also gives no answer.
    QTest::newRow("the same name") << "Firefox" << "return" << none;
    QTest::newRow("the same name with blanks") << " Firefox " << "return" << none;
    QTest::newRow("cancel") << "Browser" << "cancel" << none;
    QTest::newRow("escape") << "Browser" << "escape" << none;
}

void TestRenameEntryDialog::answers()
{
    QFETCH(QString, typed);
    QFETCH(QString, finish);
    QFETCH(std::optional<QString>, answer);

    // Whether the dialog was still visible after the finishing key or click, checked after the
    // modal call returns.
    bool still_open = false;
    ModalAnswer<RenameEntryDialog> user(
        [&](RenameEntryDialog* dialog) {
            // The whole name is selected: typing replaces it.
            if (typed.isEmpty())
                QTest::keyClick(dialog->name_field, Qt::Key_Backspace);
            else
                type_text(dialog->name_field, typed);
            if (finish == QLatin1String("return"))
                QTest::keyClick(dialog->name_field, Qt::Key_Return);
            else if (finish == QLatin1String("ok"))
                QTest::mouseClick(dialog->ok_button, Qt::LeftButton);
            else if (finish == QLatin1String("cancel"))
                QTest::mouseClick(dialog->cancel_button, Qt::LeftButton);
            else
                QTest::keyClick(dialog->name_field, Qt::Key_Escape);
            still_open = dialog->isVisible();
        },
        AnswerWhen::Active);
    // The current name passed in is "Firefox", which is what the "same name" rows compare against.
    const std::optional<QString> result = ask_new_entry_name(QStringLiteral("Firefox"));
    // seen proves the callback really ran on the dialog, so the result reflects the user's input.
    QVERIFY(user.seen);
    QCOMPARE(result, answer);
    // A blank name leaves the dialog open: nothing was accepted.
    QCOMPARE(still_open, typed.trimmed().isEmpty());
}

// Text that trims to nothing disables OK, including tab, line break and the no-break space U+00A0.
void TestRenameEntryDialog::ok_follows_the_field_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("a name") << "a" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("spaces") << "   " << false;
    QTest::newRow("tab and line break") << "\t\n" << false;
    QTest::newRow("no-break space") << QString(QChar(0x00A0)) << false;
    QTest::newRow("a name among blanks") << "  x  " << true;
}

void TestRenameEntryDialog::ok_follows_the_field()
{
    QFETCH(QString, text);
    QFETCH(bool, enabled);
    RenameEntryDialog dialog(QStringLiteral("Firefox"));
    dialog.name_field->setText(text);
    QCOMPARE(dialog.ok_button->isEnabled(), enabled);
    // Resetting the field to the current name enables OK again: OK follows the emptiness of the
    // text, not whether the name changed.
    dialog.name_field->setText(QStringLiteral("Firefox"));
    QVERIFY(dialog.ok_button->isEnabled());
}

QTEST_MAIN(TestRenameEntryDialog)
#include "test_rename_entry_dialog.moc"
