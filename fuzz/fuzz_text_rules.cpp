// The three rules that turn a text the user chose into a name: a program's
// name from its path, a folder entry's name, and the file name a custom
// background is copied under. Each is checked against properties that hold
// for every text, on both UTF-8 and raw UTF-16 readings of the input (the
// latter reaches lone surrogates, which a file dialog can hand over).

#include "fuzz_support.h"

#include "change_background_img_dialog.h"
#include "dock_entries.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

bool is_separator(QChar c)
{
    return c == u'/' || c == u'\\';
}

void check_program_name(const QString& path)
{
    const QString name = program_name_from_path(path);
    // A part of the path's last component, never across a separator.
    FUZZ_CHECK(path.contains(name));
    FUZZ_CHECK(!name.contains(u'/') && !name.contains(u'\\'));
    if (!path.isEmpty() && is_separator(path.back()))
        FUZZ_CHECK(name.isEmpty());

    // At most one extension goes, the text from the path's last dot on.
    const qsizetype last_dot = path.lastIndexOf(u'.');
    const QString extension = last_dot >= 0 ? path.mid(last_dot) : QString();
    FUZZ_CHECK(path.endsWith(name)
               || (!extension.contains(u'/') && !extension.contains(u'\\') && path.endsWith(name + extension)));

    // A path with a folder part and no drive or UNC prefix (a backslash can
    // be a drive's letter, as in \\:app.exe): the name is exactly the last
    // component, less its extension unless only dots precede it.
    const qsizetype last_separator = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    const bool unc = path.size() >= 2 && is_separator(path[0]) && is_separator(path[1]);
    const bool drive = path.left(3).contains(u':');
    if (last_separator >= 0 && !unc && !drive) {
        const QString component = path.mid(last_separator + 1);
        const qsizetype dot = component.lastIndexOf(u'.');
        bool only_dots_before = true;
        for (qsizetype i = 0; i < dot; ++i)
            only_dots_before = only_dots_before && component[i] == u'.';
        FUZZ_CHECK(name == (dot > 0 && !only_dots_before ? component.left(dot) : component));
    }

    // Slashes and backslashes are the same separator.
    QString backslashed = path;
    backslashed.replace(u'/', u'\\');
    FUZZ_CHECK(program_name_from_path(backslashed) == name);

    // Outside any drive, a folder in front changes nothing.
    if (!path.contains(u':') && !path.startsWith(u'/') && !path.startsWith(u'\\'))
        FUZZ_CHECK(program_name_from_path(QStringLiteral("C:\\tools\\") + path) == name);
}

void check_folder_name(const QString& path)
{
    const QString name = folder_entry_name(path);
    FUZZ_CHECK(path.endsWith(name));
    FUZZ_CHECK(!name.contains(u'/'));
    const QString parent = path.left(path.size() - name.size());
    FUZZ_CHECK(parent.isEmpty() || parent.endsWith(u'/'));
}

void check_custom_image_name(const QString& file_name)
{
    const QString custom = custom_image_name(file_name);
    const QLatin1String png(".png");
    const qsizetype count = file_name.count(png, Qt::CaseSensitive);
    // Every ".png" grows by "_custom", nothing else changes.
    FUZZ_CHECK(custom.count(png, Qt::CaseSensitive) == count);
    FUZZ_CHECK(custom.size() == file_name.size() + 7 * count);
    FUZZ_CHECK(custom.endsWith(QLatin1String("_custom.png")) == file_name.endsWith(png));
    FUZZ_CHECK((count == 0) == (custom == file_name));
    QString restored = custom;
    restored.replace(QLatin1String("_custom.png"), png);
    if (!file_name.contains(QLatin1String("_custom")))
        FUZZ_CHECK(restored == file_name);
}

void check_all(const QString& text)
{
    check_program_name(text);
    check_folder_name(text);
    check_custom_image_name(text);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz_support::start_qt(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    check_all(QString::fromUtf8(input));
    check_all(QString(reinterpret_cast<const QChar*>(input.constData()), input.size() / 2));
    return 0;
}
