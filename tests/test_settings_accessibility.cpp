// The settings window for screen readers and the keyboard: on every tab each
// control that can take the focus has a name to be read out (and a value,
// where it holds a number), and Tab goes through the controls in the order
// they are seen.

#include "dock.h"
#include "settings_fixture.h"
#include "settings_window.h"
#include "shortcut_field.h"
#include "support.h"
#include "translator.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QColorDialog>
#include <QKeySequenceEdit>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <cstdlib>

namespace {

const char* const ENTRIES = R"({"programs": [
    {"name": "Shell", "path": "/bin/sh"},
    {"name": "Separador", "path": null, "type": "separator", "icon": "assets/seps/sep_1.png"},
    {"name": "Temp", "path": "/tmp", "type": "folder"},
    {"name": "Separador", "path": null, "type": "separator", "icon": "assets/seps/sep_1.png"}
]})";

bool takes_tab_focus(const QWidget* widget)
{
    return (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

// Of a group of radio buttons Tab stops at the chosen one; the arrows go
// along the group.
bool passed_over_in_its_group(QWidget* widget)
{
    auto* radio = qobject_cast<QRadioButton*>(widget);
    if (!radio || !radio->autoExclusive() || radio->isChecked())
        return false;
    const QList<QRadioButton*> group = radio->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
    return std::any_of(group.begin(), group.end(),
                       [](const QRadioButton* other) { return other->autoExclusive() && other->isChecked(); });
}

// The controls of a page that Tab can reach: those whose own focus policy
// takes it, shown on the page and enabled. A widget that hands its focus to
// another (a spin box's line edit) is that other one.
QList<QWidget*> reachable_controls(QWidget* page)
{
    QList<QWidget*> controls;
    for (QWidget* widget : page->findChildren<QWidget*>()) {
        if (takes_tab_focus(widget) && !widget->focusProxy() && widget->isVisibleTo(page) && widget->isEnabled()
            && !passed_over_in_its_group(widget))
            controls << widget;
    }
    return controls;
}

QRect rect_on(QWidget* page, QWidget* widget)
{
    return QRect(widget->mapTo(page, QPoint(0, 0)), widget->size());
}

// Reading order: line by line from the top, left to right within a line.
// Two widgets share a line when their middles are closer than half the
// lower one's height; a control inside another (a button in a list's row)
// comes right after the one that holds it.
QList<QWidget*> in_visual_order(QWidget* page, QList<QWidget*> controls)
{
    const auto reads_before = [page](QWidget* a, QWidget* b) {
        const QRect ra = rect_on(page, a);
        const QRect rb = rect_on(page, b);
        const int tolerance = std::min(ra.height(), rb.height()) / 2;
        if (std::abs(ra.center().y() - rb.center().y()) > tolerance)
            return ra.center().y() < rb.center().y();
        return ra.left() < rb.left();
    };
    const auto holder = [&controls](QWidget* widget) -> QWidget* {
        for (QWidget* other : controls) {
            if (other != widget && other->isAncestorOf(widget))
                return other;
        }
        return nullptr;
    };
    QList<QWidget*> outer;
    for (QWidget* widget : controls) {
        if (!holder(widget))
            outer << widget;
    }
    std::stable_sort(outer.begin(), outer.end(), reads_before);
    QList<QWidget*> ordered;
    for (QWidget* widget : outer) {
        ordered << widget;
        QList<QWidget*> inner;
        for (QWidget* other : controls) {
            if (holder(other) == widget)
                inner << other;
        }
        std::stable_sort(inner.begin(), inner.end(), reads_before);
        ordered << inner;
    }
    return ordered;
}

QString described(QWidget* widget)
{
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(widget);
    return QString::fromLatin1(widget->metaObject()->className()) + QStringLiteral(" \"")
        + (read ? read->text(QAccessible::Name) : QString()) + QLatin1Char('"');
}

QStringList described(const QList<QWidget*>& widgets)
{
    QStringList texts;
    for (QWidget* widget : widgets)
        texts << described(widget);
    return texts;
}

} // namespace

class TestSettingsAccessibility : public QObject, public SettingsFixture
{
    Q_OBJECT

private slots:
    void init() { set_up(); }
    void cleanup() { tear_down(); }

    void every_control_is_named_data();
    void every_control_is_named();
    void swatches_say_their_colour();
    void colour_is_chosen_from_the_keyboard_data();
    void colour_is_chosen_from_the_keyboard();
    void shortcut_field_is_read_by_its_label();
    void tab_follows_the_visual_order_data();
    void tab_follows_the_visual_order();

private:
    SettingsWindow& open_shown_window();
};

SettingsWindow& TestSettingsAccessibility::open_shown_window()
{
    SettingsWindow& window = open_window();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window))
        qWarning("the settings window did not become active");
    return window;
}

void TestSettingsAccessibility::every_control_is_named_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("list_name");
    QTest::newRow("English") << QStringLiteral("English") << QStringLiteral("en") << QStringLiteral("Dock Items");
    QTest::newRow("French") << QStringLiteral("Français") << QStringLiteral("fr")
                            << QString::fromUtf8("Éléments du Dock");
}

void TestSettingsAccessibility::every_control_is_named()
{
    QFETCH(QString, language);
    QFETCH(QString, code);
    QFETCH(QString, list_name);
    const QString catalogue = QStringLiteral("translations/%1.json").arg(code);
    QVERIFY(QFile::copy(QStringLiteral(ZORVANE_SOURCE_DIR "/") + catalogue, base->filePath(catalogue)));
    QByteArray config = ENTRIES;
    config.replace("{\"programs\"", "{\"language\": \"" + language.toUtf8() + "\", \"programs\"");
    home->write_config(config);
    SettingsWindow& window = open_shown_window();
    QCOMPARE(window.program_list->accessibleName(), list_name);

    int checked = 0;
    for (int tab = 0; tab < window.tab_widget->count(); ++tab) {
        window.tab_widget->setCurrentIndex(tab);
        QWidget* page = window.tab_widget->widget(tab);
        for (QWidget* widget : page->findChildren<QWidget*>()) {
            // Disabled controls are read out too (the Hide list in the middle
            // of the screen); only what never takes the focus is left out.
            if (!takes_tab_focus(widget) || widget->focusProxy() || !widget->isVisibleTo(page))
                continue;
            ++checked;
            QAccessibleInterface* read = QAccessible::queryAccessibleInterface(widget);
            QVERIFY(read);
            const QString context = window.tab_widget->tabText(tab) + QStringLiteral(": ") + described(widget);
            QVERIFY2(!read->text(QAccessible::Name).trimmed().isEmpty(), qPrintable(context));
            // Numbers are read with the control, not only from its label.
            int value = -1;
            if (auto* slider = qobject_cast<QAbstractSlider*>(widget))
                value = slider->value();
            else if (auto* spinbox = qobject_cast<QAbstractSpinBox*>(widget))
                value = spinbox->text().toInt();
            if (value >= 0) {
                QVERIFY2(read->valueInterface(), qPrintable(context));
                QCOMPARE(read->valueInterface()->currentValue().toInt(), value);
            }
        }
    }
    // Sliders, spin boxes, lists, combo boxes, buttons, boxes to tick: the
    // walk went over each tab's controls, the list's Change Icon buttons too.
    QVERIFY2(checked >= 25, qPrintable(QString::number(checked)));
}

void TestSettingsAccessibility::swatches_say_their_colour()
{
    home->write_config(R"({"background_color": "#123456", "border_color": "#abcdef"})");
    SettingsWindow& window = open_shown_window();
    const struct
    {
        QPushButton* swatch;
        QString name;
        QString colour;
    } swatches[] = {{window.background_color_button, "Background Color:", "#123456"},
                    {window.border_color_button, "Border Color:", "#abcdef"}};
    for (const auto& swatch : swatches) {
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(swatch.swatch);
        QCOMPARE(read->text(QAccessible::Name), swatch.name);
        QCOMPARE(read->text(QAccessible::Description), swatch.colour);
    }
    // A new colour is what is read from then on.
    window.config.set_border_color(QStringLiteral("#00ff00"));
    window.update_border_color_button();
    QCOMPARE(QAccessible::queryAccessibleInterface(window.border_color_button)->text(QAccessible::Description),
             QStringLiteral("#00ff00"));
}

void TestSettingsAccessibility::colour_is_chosen_from_the_keyboard_data()
{
    QTest::addColumn<bool>("border");
    QTest::addColumn<QString>("typed"); // into the dialog's colour field; none: Escape
    QTest::addColumn<QString>("stored_background");
    QTest::addColumn<QString>("stored_border");
    QTest::newRow("background") << false << "#336699" << "#336699" << "#abcdef";
    QTest::newRow("border") << true << "#ff8800" << "#123456" << "#ff8800";
    QTest::newRow("Escape keeps it") << false << QString() << "#123456" << "#abcdef";
}

// Tab reaches a swatch, Space opens the colour dialog, Tab reaches its
// colour field, a typed colour and Return take it: one save. Escape leaves
// everything as it was.
void TestSettingsAccessibility::colour_is_chosen_from_the_keyboard()
{
    QFETCH(bool, border);
    QFETCH(QString, typed);
    QFETCH(QString, stored_background);
    QFETCH(QString, stored_border);
    home->write_config(R"({"background_color": "#123456", "border_color": "#abcdef"})");
    SettingsWindow& window = open_shown_window();
    window.tab_widget->setCurrentWidget(window.customization_tab);
    QPushButton* swatch = border ? window.border_color_button : window.background_color_button;
    swatch->setFocus(Qt::TabFocusReason);
    QVERIFY(swatch->hasFocus());
    ConfigWrites writes(home->config_folder());

    bool field_reached = false;
    QTimer::singleShot(0, &window, [&] {
        // Inside the dialog's own event loop, as the user would meet it.
        QColorDialog* dialog = nullptr;
        if (!QTest::qWaitFor([&] {
                dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
                return dialog && dialog->isActiveWindow() && QApplication::focusWidget()
                    && dialog->isAncestorOf(QApplication::focusWidget());
            })) {
            if (dialog)
                dialog->reject();
            return;
        }
        if (typed.isEmpty()) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            return;
        }
        // The colour's own field (#rrggbb): a line edit that is not a spin box's.
        const auto in_field = [dialog] {
            auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            return line && dialog->isAncestorOf(line) && !qobject_cast<QAbstractSpinBox*>(line->parentWidget());
        };
        for (int press = 0; press < 40 && !in_field(); ++press)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        field_reached = in_field();
        if (!field_reached) {
            dialog->reject();
            return;
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), typed);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    QTest::keyClick(swatch, Qt::Key_Space);

    QCOMPARE(field_reached, !typed.isEmpty());
    QCOMPARE(window.config.get_background_color(), stored_background);
    QCOMPARE(window.config.get_border_color(), stored_border);
    QCOMPARE(writes.count(), typed.isEmpty() ? 0 : 1);
    QCOMPARE(QAccessible::queryAccessibleInterface(swatch)->text(QAccessible::Description),
             border ? stored_border : stored_background);
}

void TestSettingsAccessibility::shortcut_field_is_read_by_its_label()
{
    SettingsWindow& window = open_shown_window();
    // The key sequence edit and the line edit inside it, which the
    // accessibility bus shows as a text of its own.
    QKeySequenceEdit* edit = window.focus_shortcut_field->edit;
    QList<QWidget*> parts{edit};
    for (QLineEdit* line : edit->findChildren<QLineEdit*>())
        parts << line;
    QCOMPARE(parts.size(), 2);
    for (QWidget* part : parts)
        QCOMPARE(QAccessible::queryAccessibleInterface(part)->text(QAccessible::Name),
                 QStringLiteral("Shortcut to the dock:"));
}

void TestSettingsAccessibility::tab_follows_the_visual_order_data()
{
    QTest::addColumn<bool>("rows_added");
    QTest::newRow("as built") << false;
    // Rows made after the window get their Change Icon buttons anew.
    QTest::newRow("after separators were added") << true;
}

void TestSettingsAccessibility::tab_follows_the_visual_order()
{
    QFETCH(bool, rows_added);
    home->write_config(ENTRIES);
    SettingsWindow& window = open_shown_window();
    if (rows_added) {
        window.add_separator();
        window.add_separator();
    }
    QVERIFY(window.isActiveWindow());
    for (int tab = 0; tab < window.tab_widget->count(); ++tab) {
        window.tab_widget->setCurrentIndex(tab);
        QWidget* page = window.tab_widget->widget(tab);
        page->layout()->activate();
        QCoreApplication::processEvents();
        const QList<QWidget*> expected = in_visual_order(page, reachable_controls(page));
        QVERIFY(!expected.isEmpty());

        // From the tab bar, as a user who has just switched tabs.
        window.tab_widget->tabBar()->setFocus(Qt::TabFocusReason);
        QList<QWidget*> visited;
        for (int press = 0; press <= expected.size(); ++press) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* focused = QApplication::focusWidget();
            if (!focused || !page->isAncestorOf(focused))
                break;
            visited << focused;
        }
        QCOMPARE(described(visited).join(QStringLiteral(", ")), described(expected).join(QStringLiteral(", ")));
    }
}

QTEST_MAIN(TestSettingsAccessibility)
#include "test_settings_accessibility.moc"
