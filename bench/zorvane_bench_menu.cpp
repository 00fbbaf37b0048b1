// What the first program entry without an icon of its own costs a start on
// Linux: reading the desktop's menu (every .desktop file of the XDG data
// folders) into the index of programs, then finding the entry's application
// and its icon. The run keeps both, so a start pays this once; each
// iteration here pays it anew.

#include "bench_support.h"

#ifndef Q_OS_WIN
#include "desktop_apps.h"
#include "desktop_apps_xdg.h"

#include <QDir>
#include <QFile>

#include <benchmark/benchmark.h>

namespace {

// The system's own menu, as the dock reads it in a session without
// XDG_DATA_DIRS: /usr/local/share, then /usr/share.
const QStringList SYSTEM_FOLDERS = {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")};

void BM_ReadMenu_System(benchmark::State& state)
{
    qsizetype programs = 0;
    for (auto _ : state) {
        const DesktopApplications index = DesktopApplications::scan(SYSTEM_FOLDERS, programs_on_path());
        programs = index.size();
        benchmark::DoNotOptimize(programs);
    }
    state.SetLabel(QStringLiteral("%1 programs").arg(programs).toStdString());
}

// A desktop's worth of applications: `count` entries of the size of a
// translated one (a Name, GenericName and Comment in 40 languages), their
// programs mostly named by a word that PATH does not have, which costs the
// most, some by an absolute path, some through TryExec.
QString synthetic_menu(int count)
{
    const QString root = QDir(bench::scratch_folder()).filePath(QStringLiteral("menu-%1").arg(count));
    const QString applications = root + QStringLiteral("/applications");
    if (QDir(applications).exists())
        return root;
    QDir().mkpath(applications + QStringLiteral("/vendor"));
    QByteArray translations;
    for (int language = 0; language < 40; ++language) {
        const QByteArray code = "l" + QByteArray::number(language);
        translations += "Name[" + code + "]=Application name in language " + code + "\n";
        translations += "GenericName[" + code + "]=What the application is, said in " + code + "\n";
        translations += "Comment[" + code + "]=A longer sentence about what the application does, in " + code + "\n";
    }
    for (int i = 0; i < count; ++i) {
        const QByteArray n = QByteArray::number(i);
        QByteArray exec;
        switch (i % 4) {
        case 0: exec = "TryExec=app-" + n + "\nExec=app-" + n + " %U\n"; break;
        case 1: exec = "Exec=/opt/app-" + n + "/bin/app-" + n + " --new-window %F\n"; break;
        case 2: exec = "Exec=env GDK_BACKEND=x11 app-" + n + "\n"; break;
        default: exec = "Exec=\"app " + n + "\" %u\n"; break;
        }
        const QString file = i % 10 == 0 ? applications + QStringLiteral("/vendor/app-%1.desktop").arg(i)
                                         : applications + QStringLiteral("/app-%1.desktop").arg(i);
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write("[Desktop Entry]\nType=Application\nName=Application " + n + "\n" + translations + exec
                  + "Icon=app-" + n + "\nCategories=Utility;\n\n[Desktop Action New]\nName=New Window\nExec=app-" + n
                  + " --new\n");
    }
    return root;
}

void BM_ReadMenu_Synthetic(benchmark::State& state)
{
    const QString root = synthetic_menu(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const DesktopApplications index = DesktopApplications::scan({root}, programs_on_path());
        benchmark::DoNotOptimize(index.size());
    }
}

// The whole first lookup of a program the system's menu knows (its icon
// found in the theme), or of one it does not know.
void BM_FirstProgramIcon_System(benchmark::State& state)
{
    const QString program = state.range(0) ? QStringLiteral("/usr/bin/python3.11") : QStringLiteral("/bin/sh");
    bool found = false;
    for (auto _ : state) {
        const DesktopApplications index = DesktopApplications::scan(SYSTEM_FOLDERS, programs_on_path());
        const std::optional<MenuApplication> application = index.find(program);
        const QIcon icon = application ? menu_icon(application->icon) : QIcon();
        found = !icon.isNull();
        benchmark::DoNotOptimize(found);
    }
    state.SetLabel(program.toStdString() + (found ? ", icon found" : ", no application"));
}

} // namespace

BENCHMARK(BM_ReadMenu_System)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadMenu_Synthetic)->ArgName("applications")->Arg(100)->Arg(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FirstProgramIcon_System)->ArgName("known")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
#endif

int main(int argc, char** argv)
{
    return bench::run(argc, argv);
}
