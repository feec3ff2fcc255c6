/*
 * Serves prepared answers over TLS on a loopback port, so that clients can be tested over a real
 * connection. The constructor obtains a self-signed certificate, made once per process, binds the
 * socket and starts one thread. That thread takes one connection at a time, records the request
 * and answers with the response set for its path, or 404. Routes and recorded requests are shared
 * with the test's thread under one mutex; a stop flag ends the thread before the destructor frees
 * what it uses.
 */
#include "HttpsTestServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>

#include "support/TestEngine.h"

namespace {
// Directory of the key and certificate; it stays empty if they could not be made, and the rest of
// the code tests for that.
std::string g_Dir;

void Prepare() {
    static bool done = false;
    if (done) return;
    done = true;
    std::string dir = MakeTempDir("hh-cert");
    std::string cmd =
        "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 -subj "
        "/CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1,DNS:localhost -keyout " +
        dir + "/key.pem -out " + dir + "/cert.pem > /dev/null 2>&1";
    if (std::system(cmd.c_str()) == 0) g_Dir = dir;
}
}  // namespace

// Empty when no certificate could be made. The string is static, so the returned reference stays
// valid.
const std::string& HttpsTestServer::CertificateFile() {
    static std::string file;
    Prepare();
    if (file.empty() && !g_Dir.empty()) file = g_Dir + "/cert.pem";
    return file;
}

HttpsTestServer::HttpsTestServer() {
    if (CertificateFile().empty()) return;
    // A client that hangs up mid-answer (a size limit) must not end the test.
    std::signal(SIGPIPE, SIG_IGN);
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    if (!ctx || SSL_CTX_use_certificate_file(ctx, (g_Dir + "/cert.pem").c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_use_PrivateKey_file(ctx, (g_Dir + "/key.pem").c_str(), SSL_FILETYPE_PEM) != 1) {
        if (ctx) SSL_CTX_free(ctx);
        return;
    }
    // Handed to the member before the socket work, so the destructor frees it even if binding
    // fails below.
    m_Context = ctx;
    m_Listen = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free one; getsockname then reads back which it was.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (::bind(m_Listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(m_Listen, 8) != 0 || ::getsockname(m_Listen, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        return;
    m_Port = ntohs(addr.sin_port);
    // Started last, when the context and the listening socket that the thread uses are in place.
    m_Thread = std::thread([this] { Serve(); });
}

// The thread must be joined before the socket and context go, since it uses both. If setup stopped
// early there is no thread to join.
HttpsTestServer::~HttpsTestServer() {
    m_Stop = true;
    if (m_Thread.joinable()) m_Thread.join();
    if (m_Listen >= 0) ::close(m_Listen);
    if (m_Context) SSL_CTX_free(static_cast<SSL_CTX*>(m_Context));
}

std::string HttpsTestServer::Url(const std::string& path, const std::string& host) const {
    return "https://" + host + ":" + std::to_string(m_Port) + path;
}

// Can be called while the server runs; a request already looked up keeps the answer it was given.
void HttpsTestServer::Route(const std::string& path, TestResponse response) {
    std::lock_guard lock(m_Mutex);
    m_Routes[path] = std::move(response);
}

std::vector<TestRequest> HttpsTestServer::Requests() const {
    std::lock_guard lock(m_Mutex);
    return m_Requests;
}

void HttpsTestServer::Serve() {
    while (!m_Stop) {
        pollfd p{m_Listen, POLLIN, 0};
        // The 20 ms limit makes the loop look at m_Stop even when nobody connects.
        if (::poll(&p, 1, 20) <= 0) continue;
        int client = ::accept(m_Listen, nullptr, nullptr);
        if (client < 0) continue;
        Handle(client);
        ::close(client);
    }
}

void HttpsTestServer::Handle(int client) {
    // Two seconds at most for each read or write on the socket, so a silent client cannot hold up
    // the only thread for good.
    timeval tv{2, 0};
    ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    ::setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    SSL* ssl = SSL_new(static_cast<SSL_CTX*>(m_Context));
    SSL_set_fd(ssl, client);
    // A connection whose handshake fails, as when the client rejects the certificate, leaves no
    // entry among the requests.
    if (SSL_accept(ssl) != 1) {
        SSL_free(ssl);
        return;
    }
    std::string head;
    char buf[4096];
    // Reads up to the blank line that ends the headers and does not wait for a body. The size is
    // tested before each read, so head can pass 65536 by less than one buffer.
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
        int n = SSL_read(ssl, buf, sizeof buf);
        if (n <= 0) break;
        head.append(buf, static_cast<std::size_t>(n));
    }
    TestRequest request;
    request.raw = head;
    // For "GET /a HTTP/1.1" the spaces are at 3 and 6, giving the method "GET" and the path "/a".
    // Without two spaces both stay empty, but the raw text is still recorded.
    std::size_t sp1 = head.find(' '), sp2 = head.find(' ', sp1 + 1);
    if (sp1 != std::string::npos && sp2 != std::string::npos) {
        request.method = head.substr(0, sp1);
        request.path = head.substr(sp1 + 1, sp2 - sp1 - 1);
    }
    TestResponse response{404, "not here", {}, 0};
    {
        // The response is copied under the lock, so the delay and the sending below do not block
        // Route or Requests.
        std::lock_guard lock(m_Mutex);
        m_Requests.push_back(request);
        if (auto it = m_Routes.find(request.path); it != m_Routes.end()) response = it->second;
    }
    // The delay is slept in steps of 5 ms so that a stop cuts it short.
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(response.delayMs);
    while (!m_Stop && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (!m_Stop) {
        std::string out = "HTTP/1.1 " + std::to_string(response.status) +
                          " X\r\nContent-Length: " + std::to_string(response.body.size()) +
                          "\r\nConnection: close\r\n";
        for (auto& [k, v] : response.headers) out += k + ": " + v + "\r\n";
        out += "\r\n" + response.body;
        std::size_t sent = 0;
        while (sent < out.size() && !m_Stop) {
            // Sends at most 16384 bytes a call and goes on from what was accepted, which lets a
            // stop interrupt a long body.
            int n = SSL_write(ssl, out.data() + sent,
                              static_cast<int>(std::min<std::size_t>(out.size() - sent, 16384)));
            if (n <= 0) break;
            sent += static_cast<std::size_t>(n);
        }
        SSL_shutdown(ssl);
    }
    SSL_free(ssl);
}
