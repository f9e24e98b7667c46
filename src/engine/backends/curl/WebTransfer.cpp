/*
 * Wraps one curl easy handle for one form POST. The constructor sets every option and keeps the
 * encoded body, headers and host as members, because curl and the callbacks use them while the
 * transfer runs. curl then calls SetUpTls for the TLS context, Read for a chunked body and Write
 * for the answer. Once it is done, Failure, ErrorText and ResponseCode explain the outcome and
 * TakeResponse hands over the text.
 */
#include "engine/backends/curl/WebTransfer.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "engine/backends/curl/TlsPeerCheck.h"
#include "engine/web/WebRequest.h"

namespace Engine {

namespace {

// Stops construction at the first option curl refuses, so a transfer never runs with a setting
// missing.
void Check(CURLcode code) {
    if (code != CURLE_OK) {
        throw std::runtime_error(std::string("curl setup failed: ") + curl_easy_strerror(code));
    }
}

// The host name the URL connects to, for the certificate name check.
std::string HostOf(const std::string& url) {
    std::string host;
    CURLU* parsed = curl_url();
    char* part = nullptr;
    // A URL that does not parse leaves the host empty; part is then still null, which curl_free
    // accepts.
    if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
        curl_url_get(parsed, CURLUPART_HOST, &part, 0) == CURLUE_OK) {
        host = part;
    }
    curl_free(part);
    curl_url_cleanup(parsed);
    // curl returns an IPv6 host in brackets, but the address test in TlsPeerCheck needs it bare.
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    }
    return host;
}

}  // namespace

WebTransfer::WebTransfer(WebRequest& request, const std::string& caFile, double timeoutScale)
    : _easy(curl_easy_init()),
      _body(request.Form().Encode()),
      _host(HostOf(request.Url())),
      _maxResponseBytes(request.MaxResponseBytes()) {
    if (!_easy) {
        throw std::runtime_error("curl_easy_init failed");
    }
    Check(curl_easy_setopt(_easy, CURLOPT_URL, request.Url().c_str()));
    // Keeps curl from using signals for timeouts, which would be unsuitable in a program with
    // several threads.
    Check(curl_easy_setopt(_easy, CURLOPT_NOSIGNAL, 1L));
    Check(curl_easy_setopt(_easy, CURLOPT_ERRORBUFFER, _errorBuffer));
    Check(curl_easy_setopt(_easy, CURLOPT_WRITEFUNCTION, &WebTransfer::Write));
    // curl keeps this pointer, so the object must not move while the handle exists.
    Check(curl_easy_setopt(_easy, CURLOPT_WRITEDATA, this));
    Check(curl_easy_setopt(_easy, CURLOPT_POST, 1L));
    if (request.Timeout() > 0) {
        // 2.5 seconds at a scale of 2 become 5000 ms. The floor of 1 matters because curl reads 0
        // as no time limit, so a tiny timeout would turn into an endless one.
        const auto milliseconds = static_cast<long>(request.Timeout() * 1000.0 * timeoutScale);
        Check(curl_easy_setopt(_easy, CURLOPT_TIMEOUT_MS, std::max(milliseconds, 1L)));
    }

    _headers = curl_slist_append(_headers, "Content-Type: application/x-www-form-urlencoded");
    if (request.ChunkedTransfer()) {
        _headers = curl_slist_append(_headers, "Transfer-Encoding: chunked");
        Check(curl_easy_setopt(_easy, CURLOPT_READFUNCTION, &WebTransfer::Read));
        Check(curl_easy_setopt(_easy, CURLOPT_READDATA, this));
    } else {
        // curl does not copy the body but reads it from _body, which therefore must stay unchanged
        // during the transfer.
        Check(curl_easy_setopt(_easy, CURLOPT_POSTFIELDS, _body.data()));
        Check(curl_easy_setopt(_easy, CURLOPT_POSTFIELDSIZE_LARGE,
                               static_cast<curl_off_t>(_body.size())));
    }
    // An empty "Expect:" stops curl from adding its own 100-continue for large bodies.
    _headers =
        curl_slist_append(_headers, request.UseHttpContinue() ? "Expect: 100-continue" : "Expect:");
    // The list is not copied either; it is freed only in the destructor.
    Check(curl_easy_setopt(_easy, CURLOPT_HTTPHEADER, _headers));

    Check(curl_easy_setopt(_easy, CURLOPT_SSL_VERIFYPEER, 1L));
    // The value 2 demands that the certificate matches the host name.
    Check(curl_easy_setopt(_easy, CURLOPT_SSL_VERIFYHOST, 2L));
    if (!caFile.empty()) {
        Check(curl_easy_setopt(_easy, CURLOPT_CAINFO, caFile.c_str()));
    }
    // A resumed TLS session skips certificate verification, and with it the validator.
    Check(curl_easy_setopt(_easy, CURLOPT_SSL_SESSIONID_CACHE, 0L));
    Check(curl_easy_setopt(_easy, CURLOPT_SSL_CTX_FUNCTION, &WebTransfer::SetUpTls));
    Check(curl_easy_setopt(_easy, CURLOPT_SSL_CTX_DATA, this));
}

WebTransfer::~WebTransfer() {
    // The handle goes first, as it still refers to the header list. It must already be off the
    // multi handle, which CurlWebClient::Stop sees to.
    curl_easy_cleanup(_easy);
    curl_slist_free_all(_headers);
}

WebFailure WebTransfer::Failure(CURLcode result) const {
    // Checked first: when Write refuses data, curl reports a write error, which would otherwise
    // come out as Other.
    if (_tooLarge) {
        return WebFailure::TooLarge;
    }
    switch (result) {
        // Covers HTTP error statuses too: a 404 is a completed transfer, and ResponseCode tells it
        // apart.
        case CURLE_OK:
            return WebFailure::None;
        case CURLE_COULDNT_CONNECT:
            return WebFailure::ConnectionRefused;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return WebFailure::HostNotFound;
        case CURLE_OPERATION_TIMEDOUT:
            return WebFailure::TimedOut;
        case CURLE_PARTIAL_FILE:
        case CURLE_GOT_NOTHING:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
            return WebFailure::CutOff;
        case CURLE_FILESIZE_EXCEEDED:
            return WebFailure::TooLarge;
        case CURLE_PEER_FAILED_VERIFICATION:
            return WebFailure::Certificate;
        default:
            return WebFailure::Other;
    }
}

std::string WebTransfer::ErrorText(CURLcode result) const {
    if (result == CURLE_OK && !_tooLarge) {
        return {};
    }
    if (_tooLarge) {
        return "Answer too large: more than " + std::to_string(_maxResponseBytes) + " bytes";
    }
    // curl's own message has more detail than the general text for the code, but it is not filled
    // in for every failure.
    if (_errorBuffer[0] != '\0') {
        return _errorBuffer;
    }
    return curl_easy_strerror(result);
}

long WebTransfer::ResponseCode() const {
    // Stays 0 if no response arrived.
    long code = 0;
    curl_easy_getinfo(_easy, CURLINFO_RESPONSE_CODE, &code);
    return code;
}

size_t WebTransfer::Write(char* data, size_t size, size_t count, void* transfer) {
    auto& self = *static_cast<WebTransfer*>(transfer);
    const size_t length = size * count;
    // The stored response never exceeds the limit, so the subtraction cannot wrap. With a limit of
    // 100 and 90 bytes held, 10 more are taken and 11 are refused whole.
    if (length > self._maxResponseBytes - self._response.size()) {
        // Taking less than offered makes curl end the transfer with a write error.
        self._tooLarge = true;
        return 0;
    }
    self._response.append(data, length);
    return length;
}

size_t WebTransfer::Read(char* buffer, size_t size, size_t count, void* transfer) {
    auto& self = *static_cast<WebTransfer*>(transfer);
    // A 10-byte body read through a 4-byte buffer goes out as 4, 4 and 2; the next call returns 0,
    // which tells curl the body has ended.
    const size_t length = std::min(size * count, self._body.size() - self._bodyOffset);
    std::memcpy(buffer, self._body.data() + self._bodyOffset, length);
    self._bodyOffset += length;
    return length;
}

CURLcode WebTransfer::SetUpTls(CURL*, void* sslContext, void* transfer) {
    AttachCertificateValidation(static_cast<ssl_ctx_st*>(sslContext),
                                static_cast<WebTransfer*>(transfer)->_host);
    // Any other code would make curl give up the connection.
    return CURLE_OK;
}

}  // namespace Engine
