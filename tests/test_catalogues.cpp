#include "base_path.h"
#include "translator.h"

#include <QtTest>

#include <nlohmann/json.hpp>

#include <array>

// Checks the translation catalogues shipped in translations/, read through
// the program's own Translator, one row per language of LANGUAGE_MAP.

namespace {

// Every text the program passes to translate, grouped by the window that
// shows it; a text used in two windows is listed once, where it first appears.
const std::array<const char*, 126> SOURCE_TEXTS = {
    // Settings window frame
    "Ostrel Zorvane - Dock Settings", "Icons", "Positioning", "Customization", "General",
    // Icons tab
    "Icon Size", "Spacing Between Icons",
    "Drag the items below to rearrange the order of the programs in the Dock:", "Add Program",
    "Add Windows Module", "Add Separator", "Add Folder", "Remove", "Select Folder", "Change Icon",
    "No item selected", "Please select a program to remove.",
    // Positioning tab
    "Left Margin", "Right Margin", "Top Margin", "Bottom Margin", "Horizontal Position:", "Left", "Center",
    "Right", "Vertical Position:", "Top", "Middle", "Bottom", "Screen:", "Primary screen", "(not connected)",
    "Hide:", "Never", "Automatically", "When a window overlaps the dock",
    "A dock in the middle of the screen has no edge to slide to: choose another position to hide it.",
    "Keep Above Other Programs",
    // Customization tab
    "Transparency", "Border Size", "Border Rounding", "Background Color:", "Background Color",
    "Background Image", "Choose Background Image", "Border Color:", "Hover Effect:", "Darken", "Enlarge",
    "Shrink",
    // General tab
    "Language:", "Start at login", "Shortcut to the dock:", "Turn off", "This key is taken by another program",
    "This key cannot be used as a shortcut. Choose another.",
    "Contact:", "This version is totally free to use", "Acknowledgements",
    "Restart Required", "The application needs to be restarted.",
    // Moving the settings to another machine (the file dialogs also show "All Files (*)")
    "Export Settings…", "Import Settings…", "Export Settings", "Import Settings", "Settings (*.json)",
    "The settings could not be exported: %1", "This file could not be read: %1",
    "This file holds no Zorvane settings: it is damaged, nested too deeply or not a JSON object. Nothing was "
    "changed.",
    "The imported settings could not be saved, so nothing was changed.",
    "The imported language takes effect the next time Zorvane starts.",
    // Add Program dialog (also "Add Program")
    "Program Path", "Browse...", "Add", "Select Program", "Executables (*.exe)", "All Files (*)", "Empty Fields",
    "Please select a file.",
    // Add Windows Module dialog: "Add Windows Module", "Add"
    // Background image chooser
    "Select Background Image", "Select", "Add Custom Image", "Select Custom Image", "Images (*.png)",
    "Error copying the file:",
    // Separator icon chooser
    "Choose Separator Icon", "Choose a new icon for the separator:", "Confirm",
    // The dock's own menu
    "Remove from Dock", "Dock Settings…", "Quit", "Rename…",
    // Its undo and redo of the row's last change
    "Undo Add \"%1\"", "Undo Remove \"%1\"", "Undo Move \"%1\"", "Undo Rename \"%1\"",
    "Undo Change Icon \"%1\"", "Redo Add \"%1\"", "Redo Remove \"%1\"", "Redo Move \"%1\"",
    "Redo Rename \"%1\"", "Redo Change Icon \"%1\"",
    // The rename dialog
    "Rename", "Name:", "OK", "Cancel",
    // A launcher's icon dialog (its title is "Change Icon")
    "Change Icon…", "Choose a picture…", "Default icon", "Select Picture",
    "Pictures (*.png *.jpg *.jpeg *.ico *.bmp)", "This file holds no picture that can be shown.", "Current icon",
    // ... and its grid of the icons inside a program file (Windows)
    "Choose from a program file…", "Select Program File", "Programs and icons (*.exe *.dll *.ico)",
    "This file holds no icons.", "Icon %1", "Icons of %1",
    // The button of the entries a long row leaves out
    "More launchers",
    // What a screen reader says of the dock and the Icons list
    "Program, %1", "Folder, %1", "Windows module", "Dock Settings", "Opens the settings window", "Dock Items",
};

// Stored in English: the shown name goes back through un_translate.
const std::array<const char*, 6> POSITION_NAMES = {"Left", "Center", "Right", "Top", "Middle", "Bottom"};
// The handler takes the first effect whose translation equals the chosen item.
const std::array<const char*, 3> HOVER_EFFECTS = {"Darken", "Enlarge", "Shrink"};
// Handed to file dialogs, which read the pattern in the trailing parentheses.
const std::array<std::pair<const char*, const char*>, 6> FILE_FILTERS = {{
    {"Executables (*.exe)", "(*.exe)"},
    {"All Files (*)", "(*)"},
    {"Images (*.png)", "(*.png)"},
    {"Pictures (*.png *.jpg *.jpeg *.ico *.bmp)", "(*.png *.jpg *.jpeg *.ico *.bmp)"},
    {"Programs and icons (*.exe *.dll *.ico)", "(*.exe *.dll *.ico)"},
    {"Settings (*.json)", "(*.json)"},
}};

QStringList source_texts()
{
    QStringList texts;
    for (const char* text : SOURCE_TEXTS)
        texts << QString::fromUtf8(text);
    return texts;
}

// The number of source texts whose shown text is `shown`.
qsizetype sources_showing(const Translator& translator, const QString& shown)
{
    const QStringList texts = source_texts();
    return std::count_if(texts.cbegin(), texts.cend(),
                         [&](const QString& text) { return translator.translate(text) == shown; });
}

} // namespace

class TestCatalogues : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void catalogue_is_an_object_of_texts_data() { languages(); }
    void catalogue_is_an_object_of_texts();
    void catalogue_covers_the_source_texts_data() { languages(); }
    void catalogue_covers_the_source_texts();
    void translations_fit_their_place_data() { languages(); }
    void translations_fit_their_place();
    void choices_read_back_to_english_data() { languages(); }
    void choices_read_back_to_english();
    void unique_translations_round_trip_data() { languages(); }
    void unique_translations_round_trip();

private:
    static void languages();
    // The catalogue file of `code` as parsed JSON and its raw member count;
    // a missing file reads as an empty object.
    static void read_catalogue(const QString& code, nlohmann::ordered_json& catalogue, int& members);
};

void TestCatalogues::initTestCase()
{
    set_base_path(QStringLiteral(ZORVANE_SOURCE_DIR));
}

void TestCatalogues::languages()
{
    QTest::addColumn<QString>("display_name");
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("required"); // the English catalogue may be absent or partial
    for (const LanguageName& language : LANGUAGE_MAP) {
        const QString code = QString::fromLatin1(language.code);
        QTest::newRow(language.code) << QString::fromUtf8(language.display_name) << code
                                     << (code != QStringLiteral("en"));
    }
}

void TestCatalogues::read_catalogue(const QString& code, nlohmann::ordered_json& catalogue, int& members)
{
    catalogue = nlohmann::ordered_json::object();
    members = 0;
    QFile file(QStringLiteral(ZORVANE_SOURCE_DIR "/translations/%1.json").arg(code));
    if (!file.exists())
        return;
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.errorString()));
    const QByteArray bytes = file.readAll();
    QVERIFY2(!bytes.startsWith("\xEF\xBB\xBF"), "byte-order mark");
    // Counts the names as written: a repeated name is kept only once in the result.
    const auto count_members = [&members](int depth, nlohmann::ordered_json::parse_event_t event,
                                          nlohmann::ordered_json&) {
        if (event == nlohmann::ordered_json::parse_event_t::key && depth == 1)
            ++members;
        return true;
    };
    catalogue = nlohmann::ordered_json::parse(bytes.cbegin(), bytes.cend(), count_members, false);
    QVERIFY2(!catalogue.is_discarded(), "not valid JSON");
    QVERIFY2(catalogue.is_object(), "not a JSON object");
}

void TestCatalogues::catalogue_is_an_object_of_texts()
{
    QFETCH(QString, display_name);
    QFETCH(QString, code);
    QFETCH(bool, required);
    QVERIFY2(!required || QFile::exists(QStringLiteral(ZORVANE_SOURCE_DIR "/translations/%1.json").arg(code)),
             "catalogue missing");
    nlohmann::ordered_json catalogue;
    int members = 0;
    read_catalogue(code, catalogue, members);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(static_cast<int>(catalogue.size()), members); // no name written twice

    Translator translator(display_name);
    QCOMPARE(translator.language, code);
    for (const auto& [source, shown] : catalogue.items()) {
        QVERIFY2(shown.is_string(), source.c_str());
        QCOMPARE(translator.translate(QString::fromStdString(source)),
                 QString::fromStdString(shown.get_ref<const std::string&>()));
    }
    QCOMPARE(translator.translations.size(), static_cast<qsizetype>(catalogue.size()));
}

void TestCatalogues::catalogue_covers_the_source_texts()
{
    QFETCH(QString, display_name);
    QFETCH(bool, required);
    const QStringList texts = source_texts();
    const Translator translator(display_name);
    for (auto it = translator.translations.cbegin(); it != translator.translations.cend(); ++it)
        QVERIFY2(texts.contains(it.key()), qPrintable(QStringLiteral("unknown source text: ") + it.key()));
    if (required) {
        for (const QString& text : texts)
            QVERIFY2(translator.translations.contains(text), qPrintable(QStringLiteral("untranslated: ") + text));
    }
}

void TestCatalogues::translations_fit_their_place()
{
    QFETCH(QString, display_name);
    const Translator translator(display_name);
    for (const QString& text : source_texts()) {
        const QString shown = translator.translate(text);
        const QString context = text + QStringLiteral(" -> \"") + shown + QLatin1Char('"');
        QVERIFY2(!shown.isEmpty() && shown == shown.trimmed(), qPrintable(context));
        // "Language:" and its like keep a colon; texts that the program
        // completes with " (value px):" must not end with one already.
        const bool ends_with_colon = shown.endsWith(QLatin1Char(':')) || shown.endsWith(QChar(0xFF1A));
        QVERIFY2(ends_with_colon == text.endsWith(QLatin1Char(':')), qPrintable(context));
        // A template keeps the one place its value goes into.
        QVERIFY2(shown.count(QStringLiteral("%1")) == text.count(QStringLiteral("%1")), qPrintable(context));
        // "(not connected)" follows a screen's name: it keeps its brackets.
        if (text.startsWith(QLatin1Char('(')))
            QVERIFY2(shown.startsWith(QLatin1Char('(')) && shown.endsWith(QLatin1Char(')')), qPrintable(context));
    }
    for (const auto& [filter, pattern] : FILE_FILTERS) {
        const QString shown = translator.translate(QString::fromUtf8(filter));
        const QString suffix = QString::fromLatin1(pattern);
        QVERIFY2(shown.endsWith(suffix), qPrintable(shown));
        QVERIFY2(!shown.chopped(suffix.size()).trimmed().isEmpty(), qPrintable(shown)); // a description first
    }
}

void TestCatalogues::choices_read_back_to_english()
{
    QFETCH(QString, display_name);
    const Translator translator(display_name);
    for (const char* name : POSITION_NAMES) {
        const QString position = QString::fromUtf8(name);
        const QString shown = translator.translate(position);
        QVERIFY2(sources_showing(translator, shown) == 1, qPrintable(position + QStringLiteral(" shares ") + shown));
        QCOMPARE(translator.un_translate(shown), position);
    }
    for (std::size_t i = 0; i < HOVER_EFFECTS.size(); ++i) {
        for (std::size_t j = i + 1; j < HOVER_EFFECTS.size(); ++j)
            QVERIFY(translator.translate(QString::fromUtf8(HOVER_EFFECTS[i]))
                    != translator.translate(QString::fromUtf8(HOVER_EFFECTS[j])));
    }
}

void TestCatalogues::unique_translations_round_trip()
{
    QFETCH(QString, display_name);
    const Translator translator(display_name);
    for (const QString& text : source_texts()) {
        const QString shown = translator.translate(text);
        if (sources_showing(translator, shown) == 1)
            QCOMPARE(translator.un_translate(shown), text);
    }
}

QTEST_GUILESS_MAIN(TestCatalogues)
#include "test_catalogues.moc"
