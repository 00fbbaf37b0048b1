/*
 * Builds libcurl's function table once per process. On Windows it uses the linked symbols;
 * elsewhere it loads libcurl.so.4 at run time through QLibrary and resolves each function by name.
 * The first call to curl_library fixes the answer for the run, and a flag records that it was
 * asked.
 */
#include "curl_library.h"

#ifndef Q_OS_WIN
#include <QLibrary>
#endif

namespace {

struct Loaded
{
    CurlLibrary functions;
    QString error;
    bool ok = false;
};

#ifdef Q_OS_WIN

Loaded load()
{
    Loaded loaded;
    loaded.functions = {&curl_global_init, &curl_easy_init,    &curl_easy_setopt,
                        &curl_easy_perform, &curl_easy_getinfo, &curl_easy_cleanup,
                        &curl_easy_strerror, &curl_slist_append, &curl_slist_free_all};
    loaded.ok = true;
    return loaded;
}

#else

QLibrary& library()
{
    static QLibrary curl(QStringLiteral("curl"), 4); // libcurl.so.4; never unloaded
    return curl;
}

template <typename Function>
bool resolve(const char* name, Function& function, QString& error)
{
    function = reinterpret_cast<Function>(library().resolve(name));
    if (!function)
        error = library().errorString();
    return function != nullptr;
}

Loaded load()
{
    Loaded loaded;
    if (!library().load()) {
        loaded.error = library().errorString();
        return loaded;
    }
    CurlLibrary& f = loaded.functions;
    QString& e = loaded.error;
    // The && chain stops at the first function that fails, so error names that one and the later
    // pointers stay null. ok is true only when all nine resolve.
    loaded.ok = resolve("curl_global_init", f.global_init, e) && resolve("curl_easy_init", f.easy_init, e)
        && resolve("curl_easy_setopt", f.easy_setopt, e) && resolve("curl_easy_perform", f.easy_perform, e)
        && resolve("curl_easy_getinfo", f.easy_getinfo, e) && resolve("curl_easy_cleanup", f.easy_cleanup, e)
        && resolve("curl_easy_strerror", f.easy_strerror, e) && resolve("curl_slist_append", f.slist_append, e)
        && resolve("curl_slist_free_all", f.slist_free_all, e);
    return loaded;
}

#endif

bool asked = false;

} // namespace

const CurlLibrary* curl_library(QString& error)
{
    // A function-local static runs load once, with its initialisation guarded for concurrent first
    // calls. The comma sets asked before loading starts.
    static const Loaded loaded = (asked = true, load());
    error = loaded.error;
    return loaded.ok ? &loaded.functions : nullptr;
}

bool curl_library_loaded()
{
#ifdef Q_OS_WIN
    return true;
#else
    // Without a call to curl_library nothing was loaded, so asked short-circuits before library()
    // is touched.
    return asked && library().isLoaded();
#endif
}
