#pragma once

// The two blocking HTTP exchanges of the usage events, over libcurl.

#include <QByteArray>
#include <QString>

#include <stdexcept>

// Limits and trust of one exchange.
struct HttpOptions
{
    // PEM file of the certificate authorities to trust instead of the
    // system's bundle; empty for the system's bundle.
    QString ca_file;
    long connect_timeout_ms = 3000;
    long timeout_ms = 5000;
};

struct HttpAnswer
{
    long status = 0;
    // The reason phrase of the status line, printable ASCII only; empty when
    // the server sent none (always so over HTTP/2).
    QString reason;
    QByteArray body;
};

// An exchange that got no answer: no connection, a TLS failure, a time-out, a
// refused redirect target. The text is libcurl's description of the kind of
// failure (curl_easy_strerror), which never holds the address or the query.
class HttpDeliveryError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Answers larger than this are refused; the country lookup needs a few
// hundred bytes.
constexpr qsizetype HTTP_MAX_BODY = 1024 * 1024;

// GET `url`; the answer's body is kept. Throws HttpDeliveryError.
HttpAnswer http_get(const QByteArray& url, const HttpOptions& options);

// POST `body` as application/json to `url`; the answer's body is dropped.
// Throws HttpDeliveryError.
HttpAnswer http_post_json(const QByteArray& url, const QByteArray& body, const HttpOptions& options);
