#pragma once

#include <QHash>
#include <QString>

#include <array>

class ConfigManager;

struct LanguageName
{
    const char* display_name; // UTF-8; also the stored value of "language"
    const char* code;         // the catalogue's file name without ".json"
};

// The languages offered, in the order the settings list shows them.
extern const std::array<LanguageName, 9> LANGUAGE_MAP;

// The catalogue code of a display name; "en" for a name not in LANGUAGE_MAP.
QString language_code(const QString& display_name);

// The active language and its catalogue. One shared instance serves the
// whole process.
class Translator
{
public:
    explicit Translator(const QString& language = QStringLiteral("en"),
                        const QString& translations_folder = QStringLiteral("translations"));

    // The first call creates the shared instance; later calls switch its language.
    static Translator* get_instance(const QString& language = QStringLiteral("en"));

    void load_translations();
    void set_language(const QString& language);
    QString translate(const QString& text) const;
    QString un_translate(const QString& translated_text) const;

    QString language;
    QString translations_folder;
    QHash<QString, QString> translations;
    QHash<QString, QString> reverse_translations;

    static Translator* _instance;
};

// The shared instance once initialize_translator has run, null before.
extern Translator* translator;

void initialize_translator(ConfigManager& config);
// Both lookups return their argument unchanged before the translator exists.
QString translate(const QString& text);
QString un_translate(const QString& translated_text);
void set_language(const QString& language);
