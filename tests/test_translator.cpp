/*
 * Exercises Translator, which turns a display name into a language code and reads
 * translations/<code>.json under the base path into a source-to-translation map with a reverse
 * lookup. init gives each test a fresh temporary base with an empty translations folder and points
 * the shared instance at it. Every test writes its catalogues before building a Translator, since
 * the file is read during construction (the warning test captures output around the constructor
 * alone). The data-driven slots feed their rows through QFETCH, and the last two tests cover
 * get_instance and the free functions driven by ConfigManager.
 */
#include "base_path.h"
#include "config_manager.h"
#include "support.h"
#include "translator.h"

#include <QtTest>

// Each test writes its catalogues into a fresh translations folder under a
// fixture base path.
class TestTranslator : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void display_names_select_codes_data();
    void display_names_select_codes();
    void missing_catalogue_passes_texts_unchanged();
    void unknown_language_uses_english_catalogue();
    void shared_translations_resolve_to_the_later_source_data();
    void shared_translations_resolve_to_the_later_source();
    void unusable_catalogues_behave_as_missing_data();
    void unusable_catalogues_behave_as_missing();
    void non_text_members_are_skipped();
    void second_get_instance_switches_the_shared_instance();
    void free_functions_follow_the_configured_language();

private:
    void write_catalogue(const QString& code, const QByteArray& content);

    // Replaced in each init, so the old QTemporaryDir is destroyed and removes the previous test's
    // folder and catalogues.
    std::unique_ptr<QTemporaryDir> base;
};

void TestTranslator::init()
{
    base = std::make_unique<QTemporaryDir>();
    QDir(base->path()).mkdir(QStringLiteral("translations"));
    // Must come before the shared instance is repointed below, because join_base_path builds the
    // folder from the base set here.
    set_base_path(base->path());
    // The shared instance outlives a test; let it follow the new fixture.
    if (Translator::_instance)
        Translator::_instance->translations_folder = join_base_path(QStringLiteral("translations"));
}

void TestTranslator::write_catalogue(const QString& code, const QByteArray& content)
{
    // For example, code "fr" writes <base>/translations/fr.json, the file a Translator for fr
    // reads.
    TempHome::write_file(base->filePath(QStringLiteral("translations/%1.json").arg(code)), content);
}

void TestTranslator::display_names_select_codes_data()
{
    QTest::addColumn<QString>("display_name");
    QTest::addColumn<QString>("code");
    // Spelled with escapes, so that a look-alike character in the table fails.
    QTest::newRow("English") << "English" << "en";
    QTest::newRow("Portuguese") << QString::fromUtf8("Portugu\u00eas - Brasil") << "pt-br";
    QTest::newRow("Chinese") << QString::fromUtf8("\u4e2d\u6587\uff08\u7b80\u4f53\u4e2d\u6587 / \u7e41\u9ad4\u4e2d\u6587\uff09")
                             << "zh";
    QTest::newRow("Spanish") << QString::fromUtf8("Espa\u00f1ol") << "es";
    QTest::newRow("Hindi") << QString::fromUtf8("\u0939\u093f\u0928\u094d\u0926\u0940 / \u0939\u093f\u0902\u0926\u0940")
                           << "hi";
    QTest::newRow("French") << QString::fromUtf8("Fran\u00e7ais") << "fr";
    QTest::newRow("Bangla") << QString::fromUtf8("\u09ac\u09be\u0982\u09b2\u09be (Bangla)") << "bn";
    QTest::newRow("Russian") << QString::fromUtf8("\u0420\u0443\u0441\u0441\u043a\u0438\u0439 (russkiy)") << "ru";
    QTest::newRow("Japanese") << QString::fromUtf8("\u65e5\u672c\u8a9e (Nihongo)") << "ja";
    // This row and those below are not exact display names, so each one gets en: there is no case
    // folding, and a code is not accepted in place of a name.
    QTest::newRow("Chinese with ASCII parentheses")
        << QString::fromUtf8("\u4e2d\u6587(\u7b80\u4f53\u4e2d\u6587 / \u7e41\u9ad4\u4e2d\u6587)") << "en";
    QTest::newRow("other case") << "english" << "en";
    QTest::newRow("code instead of name") << "pt-br" << "en";
    QTest::newRow("empty") << "" << "en";
}

void TestTranslator::display_names_select_codes()
{
    QFETCH(QString, display_name);
    QFETCH(QString, code);
    // The free function and the constructor must agree, so a Translator built from any unmatched
    // name also ends up with en.
    QCOMPARE(language_code(display_name), code);
    QCOMPARE(Translator(display_name).language, code);
}

void TestTranslator::missing_catalogue_passes_texts_unchanged()
{
    // Only en.json exists, so fr has no file and its texts pass through unchanged in both
    // directions, with no fallback to the English file.
    write_catalogue(QStringLiteral("en"), R"({"Icons": "Pictures"})");
    Translator french(QString::fromUtf8("Fran\u00e7ais"));
    QCOMPARE(french.language, QStringLiteral("fr"));
    QCOMPARE(french.translate(QStringLiteral("Icons")), QStringLiteral("Icons"));
    QCOMPARE(french.un_translate(QStringLiteral("Pictures")), QStringLiteral("Pictures"));
}

void TestTranslator::unknown_language_uses_english_catalogue()
{
    write_catalogue(QStringLiteral("en"), R"({"Icons": "Pictures", "Remove": ""})");
    // An unmatched name maps to en, as in the table above, so this Translator loads en.json.
    Translator klingon(QStringLiteral("Klingon"));
    QCOMPARE(klingon.translate(QStringLiteral("Icons")), QStringLiteral("Pictures"));
    // An empty translation is returned as the empty string, not replaced by the source text.
    QCOMPARE(klingon.translate(QStringLiteral("Remove")), QString());
    // Lookups are exact: a change of case or a trailing space misses, and the input comes back as
    // is.
    QCOMPARE(klingon.translate(QStringLiteral("icons")), QStringLiteral("icons"));
    QCOMPARE(klingon.translate(QStringLiteral("Icons ")), QStringLiteral("Icons "));
    // un_translate searches by translated text, and a text that is not a translation passes
    // through.
    QCOMPARE(klingon.un_translate(QStringLiteral("Pictures")), QStringLiteral("Icons"));
    QCOMPARE(klingon.un_translate(QStringLiteral("Icons")), QStringLiteral("Icons"));
}

void TestTranslator::shared_translations_resolve_to_the_later_source_data()
{
    QTest::addColumn<QByteArray>("catalogue");
    QTest::addColumn<QString>("source");
    // When two sources share a translation, un_translate gives the one placed later in the file.
    // In the third row Center appears first and last, so its value is the last one given, but its
    // place is its first appearance, which makes Middle the later source.
    QTest::newRow("Middle later") << QByteArray(R"({"Center": "Milieu", "Middle": "Milieu"})") << "Middle";
    QTest::newRow("Center later") << QByteArray(R"({"Middle": "Milieu", "Center": "Milieu"})") << "Center";
    QTest::newRow("duplicate name takes its last value")
        << QByteArray(R"({"Center": "Centre", "Middle": "Milieu", "Center": "Milieu"})") << "Middle";
}

void TestTranslator::shared_translations_resolve_to_the_later_source()
{
    QFETCH(QByteArray, catalogue);
    QFETCH(QString, source);
    write_catalogue(QStringLiteral("fr"), catalogue);
    Translator french(QString::fromUtf8("Fran\u00e7ais"));
    QCOMPARE(french.un_translate(QStringLiteral("Milieu")), source);
    // The forward direction is unaffected; only the reverse direction has to pick one source.
    QCOMPARE(french.translate(QStringLiteral("Center")), QStringLiteral("Milieu"));
}

void TestTranslator::unusable_catalogues_behave_as_missing_data()
{
    QTest::addColumn<QByteArray>("catalogue");
    // Every row must make the whole file unusable. In the deepest row, a valid Icons member comes
    // before the nesting and still must not be kept.
    QTest::newRow("not JSON") << QByteArray("{\"Icons\": ");
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("a list") << QByteArray(R"(["Icons", "Symboles"])");
    QTest::newRow("a number") << QByteArray("42");
    // A byte inside a JSON string that is not valid UTF-8.
    QTest::newRow("invalid UTF-8") << QByteArray("{\"Icons\": \"Ic\xf4nes\"}");
    QTest::newRow("nested 100 000 levels deep") << "{\"Icons\": \"Symboles\", \"x\": " + nested_arrays(100000) + "}";
}

void TestTranslator::unusable_catalogues_behave_as_missing()
{
    QFETCH(QByteArray, catalogue);
    write_catalogue(QStringLiteral("fr"), catalogue);
    StdoutCapture output;
    Translator french(QString::fromUtf8("Fran\u00e7ais"));
    // Output is captured only around the constructor, and exactly one line must come out.
    QCOMPARE(output.finish().size(), 1); // one warning naming the catalogue
    // Nothing from a partly parsed file survives.
    QVERIFY(french.translations.isEmpty());
    QCOMPARE(french.translate(QStringLiteral("Icons")), QStringLiteral("Icons"));
}

void TestTranslator::non_text_members_are_skipped()
{
    write_catalogue(QStringLiteral("fr"),
                    R"({"Icons": 3, "Left": "Gauche", "Right": null, "Top": ["Haut"], "Bottom": {"a": "b"}})");
    Translator french(QString::fromUtf8("Fran\u00e7ais"));
    // Of the five members, only Left has a string value. Numbers, null, lists and objects are
    // dropped.
    QCOMPARE(french.translations.size(), 1);
    QCOMPARE(french.translate(QStringLiteral("Left")), QStringLiteral("Gauche"));
    QCOMPARE(french.translate(QStringLiteral("Icons")), QStringLiteral("Icons"));
    // The skipped number does not become a reverse entry "3".
    QCOMPARE(french.un_translate(QStringLiteral("3")), QStringLiteral("3"));
}

void TestTranslator::second_get_instance_switches_the_shared_instance()
{
    write_catalogue(QStringLiteral("es"), R"({"Left": "Izquierda"})");
    write_catalogue(QStringLiteral("fr"), R"({"Left": "Gauche"})");
    Translator* first = Translator::get_instance(QString::fromUtf8("Espa\u00f1ol"));
    QCOMPARE(first->translate(QStringLiteral("Left")), QStringLiteral("Izquierda"));
    // The second call returns the same object, now reloaded for the new language.
    Translator* second = Translator::get_instance(QString::fromUtf8("Fran\u00e7ais"));
    QCOMPARE(second, first);
    QCOMPARE(first->language, QStringLiteral("fr"));
    QCOMPARE(first->translate(QStringLiteral("Left")), QStringLiteral("Gauche"));
    // The Spanish entries are gone in the reverse direction too, so the old translation passes
    // through.
    QCOMPARE(first->un_translate(QStringLiteral("Izquierda")), QStringLiteral("Izquierda"));
}

void TestTranslator::free_functions_follow_the_configured_language()
{
    write_catalogue(QStringLiteral("ru"), R"({"Bottom": "Снизу"})");
    write_catalogue(QStringLiteral("ja"), R"({"Bottom": "下"})");
    TempHome home;
    home.write_config(R"json({"language": "Русский (russkiy)"})json");
    ConfigManager store;
    // Sets up the shared translator from the language stored in the configuration, here the
    // Russian display name.
    initialize_translator(store);
    QCOMPARE(translate(QStringLiteral("Bottom")), QStringLiteral("Снизу"));
    QCOMPARE(un_translate(QStringLiteral("Снизу")), QStringLiteral("Bottom"));
    // Switches the language used by the free functions. The Russian catalogue's reverse entries no
    // longer apply afterward, as the last check shows.
    set_language(QStringLiteral("日本語 (Nihongo)"));
    QCOMPARE(translate(QStringLiteral("Bottom")), QStringLiteral("下"));
    QCOMPARE(un_translate(QStringLiteral("Снизу")), QStringLiteral("Снизу"));
}

QTEST_GUILESS_MAIN(TestTranslator)
#include "test_translator.moc"
