#pragma once

// libcurl's functions, reached through this table. On Linux the library is
// loaded when the first exchange needs it: most starts send nothing, and
// libcurl brings some thirty libraries of its own (TLS, Kerberos, LDAP,
// SSH) whose loading would otherwise delay every start and stay in memory.
// On Windows the program links it as usual.

#include <QString>

#include <curl/curl.h>

struct CurlLibrary
{
    CURLcode (*global_init)(long flags) = nullptr;
    CURL* (*easy_init)() = nullptr;
    CURLcode (*easy_setopt)(CURL* handle, CURLoption option, ...) = nullptr;
    CURLcode (*easy_perform)(CURL* handle) = nullptr;
    CURLcode (*easy_getinfo)(CURL* handle, CURLINFO info, ...) = nullptr;
    void (*easy_cleanup)(CURL* handle) = nullptr;
    const char* (*easy_strerror)(CURLcode code) = nullptr;
    curl_slist* (*slist_append)(curl_slist* list, const char* text) = nullptr;
    void (*slist_free_all)(curl_slist* list) = nullptr;
};

// The table, loading the library at the first call; null when it cannot be
// loaded or lacks a function, with the reason in `error`. Later calls give
// the same answer without trying again.
const CurlLibrary* curl_library(QString& error);

// Whether this process has libcurl loaded already.
bool curl_library_loaded();
