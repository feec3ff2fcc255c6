#pragma once
// A small HTTPS server on 127.0.0.1 for the remote-configuration tests: a
// certificate made at test time with the openssl tool (the client is told
// to trust it), answers chosen per path, and the requests it saw. It serves
// one connection at a time on its own thread and stops when destroyed;
// slow answers check for the stop every few milliseconds.
#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct TestResponse {
    using Headers = std::vector<std::pair<std::string, std::string>>;
    TestResponse(int status = 200, std::string body = "", Headers headers = {}, int delayMs = 0)
        : status(status), body(std::move(body)), headers(std::move(headers)), delayMs(delayMs) {}
    int status;
    std::string body;
    Headers headers;
    int delayMs;  // before anything is sent
};

struct TestRequest {
    std::string method, path;
    std::string raw;  // the whole request head as received
};

class HttpsTestServer {
public:
    // The certificate and key, made once per test program (empty when the
    // openssl tool is missing: tests skip).
    static const std::string& CertificateFile();

    HttpsTestServer();
    ~HttpsTestServer();
    bool Started() const { return m_Port != 0; }
    int Port() const { return m_Port; }
    std::string Url(const std::string& path, const std::string& host = "127.0.0.1") const;

    void Route(const std::string& path, TestResponse response);
    std::vector<TestRequest> Requests() const;

private:
    void Serve();
    void Handle(int client);

    std::atomic<bool> m_Stop{false};
    int m_Listen = -1;
    int m_Port = 0;
    void* m_Context = nullptr;  // SSL_CTX
    mutable std::mutex m_Mutex;
    std::map<std::string, TestResponse> m_Routes;
    std::vector<TestRequest> m_Requests;
    std::thread m_Thread;
};
