// A translation catalogue as anyone may have edited it: the translator must
// load what is usable, and both lookups must agree with the file.

#include "fuzz_support.h"

#include "base_path.h"
#include "json_text.h"
#include "translator.h"

#include <QDir>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace {

QString scratch;
QString catalogue_path;

// Source texts the program passes, with the position names whose reverse
// lookup decides what is stored.
const char* const SOURCE_TEXTS[] = {
    "Left", "Center", "Right", "Top", "Middle", "Bottom",
    "Add Program", "Executables (*.exe)", "Images (*.png)", "Icon Size", "",
};

struct Expected
{
    std::map<std::string, std::string> forward;
    std::map<std::string, std::string> reverse;
};

// The catalogue read independently: members in file order, text values
// only, the later source text winning a shared translation.
Expected expected_lookups(const nlohmann::ordered_json& catalogue)
{
    Expected expected;
    if (catalogue.is_discarded() || !catalogue.is_object())
        return expected;
    for (const auto& [source, shown] : catalogue.items()) {
        if (!shown.is_string())
            continue;
        expected.forward[source] = shown.get<std::string>();
        expected.reverse[shown.get<std::string>()] = source;
    }
    return expected;
}

void check_text(const Translator& translator, const Expected& expected, const QString& text)
{
    const std::string key = text.toStdString();
    const auto forward = expected.forward.find(key);
    if (forward == expected.forward.end())
        FUZZ_CHECK(translator.translate(text) == text);
    else
        FUZZ_CHECK(translator.translate(text).toStdString() == forward->second);

    const auto reverse = expected.reverse.find(key);
    if (reverse == expected.reverse.end())
        FUZZ_CHECK(translator.un_translate(text) == text);
    else
        FUZZ_CHECK(translator.un_translate(text).toStdString() == reverse->second);
}

// A text cut from the input itself, so that the lookups also meet texts
// that are (parts of) members.
QString text_from_input(const QByteArray& input)
{
    if (input.isEmpty())
        return {};
    const qsizetype length = static_cast<unsigned char>(input[0]) % (input.size());
    return QString::fromUtf8(input.mid(1, length));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz_support::silence_log();
    fuzz_support::start_qt(argc, argv);
    scratch = fuzz_support::make_scratch_folder();
    fuzz_support::remove_at_exit(scratch);
    set_base_path(scratch);
    QDir(scratch).mkpath(QStringLiteral("translations"));
    catalogue_path = scratch + QStringLiteral("/translations/fr.json");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    fuzz_support::write_file(catalogue_path, input);

    const Translator translator(QStringLiteral("Français"));
    FUZZ_CHECK(translator.language == QStringLiteral("fr"));

    const auto catalogue = fuzz_support::expected_json(input, MAX_JSON_DEPTH);
    const Expected expected = expected_lookups(catalogue);
    FUZZ_CHECK(std::size_t(translator.translations.size()) == expected.forward.size());
    FUZZ_CHECK(std::size_t(translator.reverse_translations.size()) == expected.reverse.size());

    for (const char* source : SOURCE_TEXTS)
        check_text(translator, expected, QString::fromUtf8(source));
    check_text(translator, expected, text_from_input(input));
    // Every member both ways: a translation leads back to a source text
    // that translates to it.
    for (const auto& [source, shown] : expected.forward) {
        const QString source_text = QString::fromStdString(source);
        const QString shown_text = QString::fromStdString(shown);
        check_text(translator, expected, source_text);
        FUZZ_CHECK(translator.translate(translator.un_translate(shown_text)) == shown_text);
    }
    return 0;
}
