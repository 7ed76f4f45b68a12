/*
 * Translates leaderboard requests into HTTP ones for a client made at the first Send, and hands
 * its answers back during Poll.
 */
#include "leaderboard/HttpLink.h"

#include "net/HttpClient.h"

namespace leaderboard {

HttpLink::HttpLink(double timeoutSeconds) : timeout_(timeoutSeconds) {}

HttpLink::~HttpLink() = default;

void HttpLink::Send(const std::string& service, Request request,
                    std::function<void(const Answer&)> answered) {
    // Sends to the same address share one client; only a changed address replaces it.
    if (!client_ || client_->serverUrl() != service)
        client_ = std::make_unique<net::HttpClient>(service, timeout_);
    net::HttpRequest http;
    http.method = request.method;
    http.path = request.path;
    http.body = std::move(request.body);
    if (!request.token.empty())
        http.headers.emplace_back("Authorization", "Bearer " + request.token);
    // Tests http.body because request.body has already been moved from.
    http.contentType = request.method == "POST" && !http.body.empty() ? "application/octet-stream"
                                                                      : "application/json";
    client_->Send(std::move(http), [answered = std::move(answered)](const net::HttpAnswer& a) {
        answered({a.status, a.body, a.error});
    });
}

void HttpLink::Poll() {
    // Before the first Send there is no client to ask.
    if (client_) client_->DeliverAnswers();
}

}  // namespace leaderboard
