/*
 * Keeps one language's catalogue as two hashes, source to shown and shown to source, loaded from
 * the code's .json in the translations folder whenever the language is set. Display names from
 * LANGUAGE_MAP are turned into codes first, unknown ones into "en". The free functions go through
 * the shared instance that initialize_translator stores, and return their argument unchanged while
 * it is null.
 */
#include "translator.h"

#include "base_path.h"
#include "config_manager.h"
#include "console.h"
#include "json_text.h"

#include <QDir>
#include <QFile>

#include <nlohmann/json.hpp>

const std::array<LanguageName, 9> LANGUAGE_MAP = {{
    {"English", "en"},
    {"Português - Brasil", "pt-br"},
    {"中文（简体中文 / 繁體中文）", "zh"},
    {"Español", "es"},
    {"हिन्दी / हिंदी", "hi"},
    {"Français", "fr"},
    {"বাংলা (Bangla)", "bn"},
    {"Русский (russkiy)", "ru"},
    {"日本語 (Nihongo)", "ja"},
}};

Translator* Translator::_instance = nullptr;
Translator* translator = nullptr;

QString language_code(const QString& display_name)
{
    // Exact match on the decoded display name: "Español" gives "es", while "Spanish" falls through
    // to "en".
    for (const LanguageName& language : LANGUAGE_MAP) {
        if (display_name == QString::fromUtf8(language.display_name))
            return QString::fromLatin1(language.code);
    }
    return QStringLiteral("en");
}

Translator::Translator(const QString& language, const QString& translations_folder)
    : language(language_code(language))
    , translations_folder(join_base_path(translations_folder))
{
    load_translations();
}

Translator* Translator::get_instance(const QString& language)
{
    // Only the first call constructs; each later call reloads the catalogue through set_language,
    // even for the language already active.
    if (!_instance)
        _instance = new Translator(language); // lives until the process ends
    else
        _instance->set_language(language);
    return _instance;
}

void Translator::load_translations()
{
    // Cleared first, so a missing or broken catalogue leaves both hashes empty and every lookup
    // returns its text unchanged.
    translations.clear();
    reverse_translations.clear();

    QFile file(QDir(translations_folder).filePath(language + QStringLiteral(".json")));
    // A missing file is silent, while one that exists but cannot be opened is warned about.
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        print_line(QStringLiteral("[WARNING] Não foi possível ler o catálogo de tradução: ") + file.errorString());
        return;
    }
    const QByteArray bytes = file.readAll();
    // Parsed in file order, so that of two source texts sharing one
    // translation the later one wins in the reverse lookup.
    const auto catalogue = parse_json_text(bytes);
    if (catalogue.is_discarded() || !catalogue.is_object()) {
        print_line(QStringLiteral("[WARNING] Catálogo de tradução inválido, textos em inglês: ") + file.fileName());
        return;
    }
    for (const auto& [source, shown] : catalogue.items()) {
        // Entries whose value is not a string are skipped rather than failing the whole catalogue.
        if (!shown.is_string())
            continue;
        const QString source_text = QString::fromStdString(source);
        const QString shown_text = QString::fromStdString(shown.get_ref<const std::string&>());
        translations.insert(source_text, shown_text);
        reverse_translations.insert(shown_text, source_text);
    }
}

void Translator::set_language(const QString& language)
{
    this->language = language_code(language);
    load_translations();
}

QString Translator::translate(const QString& text) const
{
    // The text itself when it has no entry.
    return translations.value(text, text);
}

QString Translator::un_translate(const QString& translated_text) const
{
    return reverse_translations.value(translated_text, translated_text);
}

void initialize_translator(ConfigManager& config)
{
    translator = Translator::get_instance(config.get_language());
}

QString translate(const QString& text)
{
    return translator ? translator->translate(text) : text;
}

QString un_translate(const QString& translated_text)
{
    return translator ? translator->un_translate(translated_text) : translated_text;
}

void set_language(const QString& language)
{
    if (translator)
        translator->set_language(language);
}
