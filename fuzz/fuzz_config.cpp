// config.json as the user (or anything else) may have left it: the store
// must load it or fall back to the defaults, answer every getter without
// crashing, and write a file that reads back to the same map.

#include "fuzz_support.h"

#include "base_path.h"
#include "config_manager.h"
#include "dock_entries.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

QString scratch;
QString config_path;

struct IntSetting
{
    const char* key;
    int fallback;
    int (ConfigManager::*getter)() const;
};

struct TextSetting
{
    const char* key;
    const char* fallback;
    QString (ConfigManager::*getter)() const;
};

const IntSetting INT_SETTINGS[] = {
    {"spacing", 10, &ConfigManager::get_spacing},
    {"margin_left", 15, &ConfigManager::get_margin_left},
    {"margin_right", 15, &ConfigManager::get_margin_right},
    {"margin_top", 15, &ConfigManager::get_margin_top},
    {"margin_bottom", 15, &ConfigManager::get_margin_bottom},
    {"transparency", 180, &ConfigManager::get_transparency},
    {"border_size", 2, &ConfigManager::get_border_size},
    {"border_round", 20, &ConfigManager::get_border_round},
};

const TextSetting TEXT_SETTINGS[] = {
    {"horizontal_position", "Center", &ConfigManager::get_horizontal_position},
    {"vertical_position", "Bottom", &ConfigManager::get_vertical_position},
    {"border_color", "#FFFFFF", &ConfigManager::get_border_color},
    {"background_color", "#000000", &ConfigManager::get_background_color},
    {"hover_effect", "darken", &ConfigManager::get_hover_effect},
    {"background_type", "color", &ConfigManager::get_background_type},
    {"language", "English", &ConfigManager::get_language},
};

// What an integer getter must give: the stored number when it is a whole
// number that fits an int, the fallback for anything else.
int expected_int(const ordered_json& config, const char* key, int fallback)
{
    const auto it = config.find(key);
    if (it == config.end() || !it->is_number_integer())
        return fallback;
    if (it->is_number_unsigned())
        return it->get<std::uint64_t>() <= std::uint64_t(INT32_MAX) ? int(it->get<std::uint64_t>()) : fallback;
    const std::int64_t value = it->get<std::int64_t>();
    return value >= INT32_MIN && value <= INT32_MAX ? int(value) : fallback;
}

QString expected_text(const ordered_json& config, const char* key, const char* fallback)
{
    const auto it = config.find(key);
    if (it == config.end() || !it->is_string())
        return QString::fromUtf8(fallback);
    return QString::fromStdString(it->get<std::string>());
}

void check_load(const ConfigManager& store, const QByteArray& input)
{
    FUZZ_CHECK(store.config.is_object());
    const ordered_json parsed = fuzz_support::expected_json(input, MAX_JSON_DEPTH);
    if (!parsed.is_discarded() && parsed.is_object()) {
        // A readable file is taken as it is and not rewritten.
        FUZZ_CHECK(store.config == parsed);
        FUZZ_CHECK(fuzz_support::read_file(config_path) == input);
        FUZZ_CHECK(!QFileInfo::exists(config_path + QStringLiteral(".bak")));
    } else {
        // A damaged file, or one nested too deep, gives the defaults; the
        // original is kept aside.
        FUZZ_CHECK(store.config == make_default_config());
        FUZZ_CHECK(fuzz_support::read_file(config_path + QStringLiteral(".bak")) == input);
        const std::string defaults = format_config(make_default_config(), platform_line_break());
        FUZZ_CHECK(fuzz_support::read_file(config_path).toStdString() == defaults);
    }
}

void check_getters(ConfigManager& store)
{
    for (const IntSetting& setting : INT_SETTINGS)
        FUZZ_CHECK((store.*setting.getter)() == expected_int(store.config, setting.key, setting.fallback));
    for (const TextSetting& setting : TEXT_SETTINGS)
        FUZZ_CHECK((store.*setting.getter)() == expected_text(store.config, setting.key, setting.fallback));

    const QSize icon = store.get_icon_size();
    FUZZ_CHECK(icon.width() == expected_int(store.config, "icon_size", 16) && icon.height() == icon.width());
    const QSize button = store.get_button_size();
    FUZZ_CHECK(button.width() == button.height());
    FUZZ_CHECK(button.width() >= icon.width()); // the button holds its icon

    const auto always = store.config.find("always_on_top");
    const bool stored_true = always != store.config.end() && always->is_boolean() && always->get<bool>();
    FUZZ_CHECK(store.get_always_on_top() == stored_true);

    FUZZ_CHECK(QDir::isAbsolutePath(store.get_background_image()));

    ordered_json& programs = store.get_programs();
    FUZZ_CHECK(programs.is_array());
    const auto stored = store.config.find("programs");
    if (stored != store.config.end() && stored->is_array())
        FUZZ_CHECK(&programs == &*stored); // the list itself, not a copy
    else
        FUZZ_CHECK(programs.empty());
    for (const ordered_json& entry : programs)
        (void)is_dock_entry(entry);
}

// Adding and removing an entry works on any map the store can hold.
void check_add_and_remove(ConfigManager& store)
{
    const ordered_json entry{{"name", "fuzz"}, {"path", nullptr}};
    store.add_program(entry);
    ordered_json& programs = store.get_programs();
    FUZZ_CHECK(!programs.empty() && programs.back() == entry);
    const std::size_t count = programs.size();
    const ordered_json copy = entry;
    FUZZ_CHECK(!store.remove_program(copy)); // equal content is not the element
    FUZZ_CHECK(store.remove_program(programs.back()));
    FUZZ_CHECK(store.get_programs().size() == count - 1);
}

// The background image goes out as an absolute path and comes back through
// set_background_image as one relative to base_path: the round trip must
// name the same file. (The base folder itself is no image; the choosers
// never pass it, and it reads back as the default.)
void check_background_round_trip(ConfigManager& store)
{
    const QString first = QDir::cleanPath(store.get_background_image());
    if (first == QDir::cleanPath(base_path()))
        return;
    store.set_background_image(store.get_background_image());
    FUZZ_CHECK(QDir::cleanPath(store.get_background_image()) == first);
}

void check_save(ConfigManager& store)
{
    FUZZ_CHECK(store.save_config());
    const QByteArray saved = fuzz_support::read_file(config_path);
    FUZZ_CHECK(!saved.isEmpty());
    FUZZ_CHECK(std::all_of(saved.cbegin(), saved.cend(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
    FUZZ_CHECK(saved.toStdString() == format_config(store.config, platform_line_break()));
    const ordered_json reread = ordered_json::parse(saved.cbegin(), saved.cend(), nullptr, false);
    FUZZ_CHECK(!reread.is_discarded() && reread == store.config);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz_support::silence_log();
    fuzz_support::start_qt(argc, argv);
    scratch = fuzz_support::make_scratch_folder();
    fuzz_support::remove_at_exit(scratch);
    qputenv("HOME", scratch.toUtf8());
    set_base_path(scratch);
    config_path = choose_config_folder(false, QString(), scratch) + QStringLiteral("/config.json");
    QDir().mkpath(QFileInfo(config_path).path());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    fuzz_support::write_file(config_path, input);
    QFile::remove(config_path + QStringLiteral(".bak"));

    ConfigManager store;
    FUZZ_CHECK(store.config_file == config_path);
    check_load(store, input);
    check_getters(store);
    check_add_and_remove(store);
    check_background_round_trip(store);
    check_save(store);
    return 0;
}
