#pragma once

// A dock and its settings window over a fresh home folder and a fresh
// program folder, for the settings tests: set_up() in init(), tear_down()
// in cleanup().

#include "base_path.h"
#include "dock.h"
#include "settings_window.h"
#include "support.h"
#include "translator.h"

#include <QDir>
#include <QTemporaryDir>

#include <memory>

class SettingsFixture
{
protected:
    void set_up()
    {
        base = std::make_unique<QTemporaryDir>();
        home = std::make_unique<TempHome>();
        set_base_path(base->path());
        QDir(base->path()).mkpath(QStringLiteral("translations"));
        if (Translator::_instance)
            Translator::_instance->translations_folder = join_base_path(QStringLiteral("translations"));
    }

    void tear_down()
    {
        dock.reset();
        home.reset();
        base.reset();
    }

    // Opens the dock's settings window, making the dock first if need be.
    SettingsWindow& open_window()
    {
        if (!dock)
            dock = std::make_unique<Dock>();
        dock->open_settings();
        return *dock->settings_window;
    }

    QByteArray config_bytes() const { return TempHome::read_file(home->config_file()); }

    std::unique_ptr<TempHome> home;
    std::unique_ptr<QTemporaryDir> base;
    std::unique_ptr<Dock> dock;
};
