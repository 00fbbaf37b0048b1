#include "analytics_http.h"

#include "curl_library.h"

#include <QFile>

namespace {

// libcurl's global set-up is not thread-safe; the first exchange happens on
// the main thread before any other thread exists, so doing it there is safe.
const CurlLibrary& prepare_curl()
{
    QString error;
    const CurlLibrary* curl = curl_library(error);
    if (!curl)
        throw HttpDeliveryError("não foi possível carregar a libcurl: " + error.toStdString());
    static const CURLcode result = curl->global_init(CURL_GLOBAL_DEFAULT);
    if (result != CURLE_OK)
        throw HttpDeliveryError(curl->easy_strerror(result));
    return *curl;
}

struct Exchange
{
    bool keep_body = false;
    QByteArray body;
    QByteArray status_line;
};

size_t on_body(char* data, size_t size, size_t count, void* user)
{
    auto* exchange = static_cast<Exchange*>(user);
    const size_t bytes = size * count;
    if (exchange->keep_body) {
        if (exchange->body.size() + static_cast<qsizetype>(bytes) > HTTP_MAX_BODY)
            return 0; // libcurl ends the exchange with CURLE_WRITE_ERROR
        exchange->body.append(data, static_cast<qsizetype>(bytes));
    }
    return bytes;
}

size_t on_header(char* data, size_t size, size_t count, void* user)
{
    auto* exchange = static_cast<Exchange*>(user);
    const size_t bytes = size * count;
    const QByteArray line(data, static_cast<qsizetype>(bytes));
    // The last status line wins: an interim 100 Continue comes first.
    if (line.startsWith("HTTP/"))
        exchange->status_line = line.trimmed();
    return bytes;
}

QString reason_phrase(const QByteArray& status_line)
{
    // "HTTP/1.1 500 Internal Server Error": the text after the second space.
    const qsizetype first = status_line.indexOf(' ');
    if (first < 0)
        return {};
    const qsizetype second = status_line.indexOf(' ', first + 1);
    if (second < 0)
        return {};
    QString reason;
    for (char c : status_line.mid(second + 1).left(80)) {
        // The phrase ends up in a log line: no control or non-ASCII bytes.
        if (c >= 0x20 && c <= 0x7e)
            reason.append(QLatin1Char(c));
    }
    return reason.trimmed();
}

class Handle
{
public:
    explicit Handle(const CurlLibrary& api)
        : api(api)
        , curl(api.easy_init())
    {
        if (!curl)
            throw HttpDeliveryError(api.easy_strerror(CURLE_FAILED_INIT));
    }
    ~Handle()
    {
        api.easy_cleanup(curl);
        api.slist_free_all(headers);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    template <typename Value>
    void set(CURLoption option, Value value)
    {
        const CURLcode code = api.easy_setopt(curl, option, value);
        if (code != CURLE_OK)
            throw HttpDeliveryError(api.easy_strerror(code));
    }

    void add_header(const char* header)
    {
        curl_slist* list = api.slist_append(headers, header);
        if (!list)
            throw HttpDeliveryError(api.easy_strerror(CURLE_OUT_OF_MEMORY));
        headers = list;
    }

    const CurlLibrary& api;
    CURL* curl;
    curl_slist* headers = nullptr;
};

HttpAnswer perform(const QByteArray& url, const QByteArray* post_body, const HttpOptions& options)
{
    const CurlLibrary& api = prepare_curl();
    Handle handle(api);
    Exchange exchange;
    exchange.keep_body = post_body == nullptr;
    const QByteArray ca_file = QFile::encodeName(options.ca_file);

    handle.set(CURLOPT_URL, url.constData());
    // No signals: a time-out must not rely on SIGALRM in a GUI program.
    handle.set(CURLOPT_NOSIGNAL, 1L);
#if LIBCURL_VERSION_NUM >= 0x075500
    handle.set(CURLOPT_PROTOCOLS_STR, "http,https");
#else
    handle.set(CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
    // A redirect is answered, not followed: the query holds the API secret
    // and must go nowhere but to the configured collector.
    handle.set(CURLOPT_FOLLOWLOCATION, 0L);
    // An empty proxy turns proxies off, also those of http_proxy/https_proxy
    // and friends: the events go straight to the configured hosts, whatever
    // the environment of the session that started the dock.
    handle.set(CURLOPT_PROXY, "");
    handle.set(CURLOPT_SSL_VERIFYPEER, 1L);
    handle.set(CURLOPT_SSL_VERIFYHOST, 2L);
    if (!ca_file.isEmpty())
        handle.set(CURLOPT_CAINFO, ca_file.constData());
    handle.set(CURLOPT_CONNECTTIMEOUT_MS, options.connect_timeout_ms);
    handle.set(CURLOPT_TIMEOUT_MS, options.timeout_ms);
    handle.set(CURLOPT_USERAGENT, "Zorvane/" ZORVANE_VERSION);
    handle.set(CURLOPT_WRITEFUNCTION, &on_body);
    handle.set(CURLOPT_WRITEDATA, static_cast<void*>(&exchange));
    handle.set(CURLOPT_HEADERFUNCTION, &on_header);
    handle.set(CURLOPT_HEADERDATA, static_cast<void*>(&exchange));
    if (post_body) {
        handle.add_header("Content-Type: application/json");
        // The body is small; no round trip waiting for "100 Continue".
        handle.add_header("Expect:");
        handle.set(CURLOPT_HTTPHEADER, handle.headers);
        handle.set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(post_body->size()));
        handle.set(CURLOPT_POSTFIELDS, post_body->constData());
    } else {
        handle.set(CURLOPT_HTTPGET, 1L);
    }

    const CURLcode code = api.easy_perform(handle.curl);
    if (code != CURLE_OK)
        throw HttpDeliveryError(api.easy_strerror(code));

    HttpAnswer answer;
    api.easy_getinfo(handle.curl, CURLINFO_RESPONSE_CODE, &answer.status);
    answer.reason = reason_phrase(exchange.status_line);
    answer.body = std::move(exchange.body);
    return answer;
}

} // namespace

HttpAnswer http_get(const QByteArray& url, const HttpOptions& options)
{
    return perform(url, nullptr, options);
}

HttpAnswer http_post_json(const QByteArray& url, const QByteArray& body, const HttpOptions& options)
{
    return perform(url, &body, options);
}
