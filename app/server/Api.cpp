/*
 * Serves the leaderboard over HTTP, turning requests into Store calls and the results into JSON. A
 * request first passes the per-address limit, then its route, which checks the input before it
 * reads or writes the store; errors without a body get one from the error handler. A player is
 * created with a token, posts a replay with it, and follows the run by id while its status goes
 * from queued to verified or refused. The limiters and the store are shared by the routes.
 */
#include "server/Api.h"

#include <httplib.h>

#include <cstdio>
#include <nlohmann/json.hpp>

#include "replay/ReplayFile.h"
#include "server/Tokens.h"
#include "server/Validation.h"

namespace server {

namespace {

using nlohmann::json;

constexpr int kNeighbours = 2;

// Strings in `body` must be UTF-8, since dump throws on anything else.
void Reply(httplib::Response& res, int status, const json& body) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

void Fail(httplib::Response& res, int status, const std::string& message) {
    Reply(res, status, json{{"error", message}});
}

// Retry-After is read by clients as whole seconds.
void TooMany(httplib::Response& res, int retryAfter, const std::string& message) {
    res.set_header("Retry-After", std::to_string(retryAfter));
    Fail(res, 429, message);
}

// What an error without a body of its own says, by status.
std::string StatusMessage(int status, std::size_t maxBytes) {
    switch (status) {
        case 400:
            return "bad request (a POST needs its Content-Length)";
        case 404:
            return "no such path";
        case 405:
            return "method not allowed";
        case 413:
            return "the body is larger than " + std::to_string(maxBytes) + " bytes";
        case 414:
            return "the address is too long";
        default:
            return "the request failed";
    }
}

// Starts as an array so that an empty board is sent as [] and not as null.
json Entries(const std::vector<BoardEntry>& entries) {
    json list = json::array();
    for (const BoardEntry& e : entries)
        list.push_back(
            {{"rank", e.rank}, {"player", e.player}, {"run", e.run}, {"seconds", e.seconds}});
    return list;
}

// "claimed" is an inner state and is shown as "queued", so a client need not know it. Time and
// rank appear only on a verified run and the reason only on a refused one; a client should look at
// the status before reading them.
json RunBody(const RunRecord& r) {
    json body{{"id", r.id},
              {"player", r.player},
              {"level", r.level},
              {"status", r.status == "claimed" ? "queued" : r.status}};
    if (r.status == "verified") {
        body["seconds"] = r.seconds;
        body["rank"] = r.rank;
    }
    if (r.status == "refused") body["reason"] = r.reason;
    return body;
}

}  // namespace

// Each limiter's second argument is a share of its rate per minute, but at least 1: 60 requests a
// minute give 10, while 3 give 1 and not 0.5. New players use half the rate, so 10 a minute give
// 5.
Api::Api(Store& store, const Settings& settings, std::string dataHash)
    : store_(store),
      settings_(settings),
      dataHash_(std::move(dataHash)),
      perAddress_(settings.requestsPerMinute, std::max(1.0, settings.requestsPerMinute / 6)),
      perPlayer_(settings.submissionsPerMinute, std::max(1.0, settings.submissionsPerMinute / 6)),
      newPlayers_(settings.playersPerMinute, std::max(1.0, settings.playersPerMinute / 2)) {}

// The handlers capture `this`, so the Api must outlive the server's use of them.
void Api::Mount(httplib::Server& http) {
    using httplib::Request, httplib::Response;
    // The library answers a larger body with 413 before a route sees it; the error handler below
    // supplies the text.
    http.set_payload_max_length(settings_.maxReplayBytes);

    http.set_pre_routing_handler([this](const Request& req, Response& res) {
        // A browser's preflight is let through without calling Allow, so it does not use up the
        // address's allowance. Unhandled passes the request on to the routes; Handled ends it
        // here.
        if (req.method == "OPTIONS" || perAddress_.Allow(req.remote_addr))
            return httplib::Server::HandlerResponse::Unhandled;
        TooMany(res, perAddress_.RetryAfter(req.remote_addr),
                "too many requests from this address");
        return httplib::Server::HandlerResponse::Handled;
    });
    // The page's origin may call the service from the browser, with a token.
    http.set_post_routing_handler([this](const Request& req, Response& res) {
        // An empty setting turns cross-origin access off. Otherwise the origin must match exactly,
        // scheme and port included.
        if (settings_.corsOrigin.empty() || req.get_header_value("Origin") != settings_.corsOrigin)
            return;
        res.set_header("Access-Control-Allow-Origin", settings_.corsOrigin);
        // The reply differs by origin, so a shared cache must not give one origin's copy to
        // another.
        res.set_header("Vary", "Origin");
        if (req.method == "OPTIONS") {
            res.set_header("Access-Control-Allow-Methods", "GET, POST, OPTIONS");
            res.set_header("Access-Control-Allow-Headers", "Authorization, Content-Type");
            res.set_header("Access-Control-Max-Age", "600");
        }
    });
    // Answers preflights for every path; the post-routing handler above adds the headers that make
    // them useful.
    http.Options(".*", [](const Request&, Response& res) { res.status = 204; });
    http.set_error_handler([this](const Request& req, Response& res) {
        // Also called for errors the routes report themselves through Fail, whose own message must
        // stay.
        if (!res.body.empty()) return;
        // The HTTP library reads a form's body itself, and only up to 8 KiB.
        if (res.status == 413 &&
            req.get_header_value("Content-Type").starts_with("application/x-www-form-urlencoded"))
            return Fail(res, 413, "send the replay as application/octet-stream, not as a form");
        Fail(res, res.status, StatusMessage(res.status, settings_.maxReplayBytes));
    });
    // The cause goes to standard error only; the client gets a general message, so database or
    // parser details stay on the server.
    http.set_exception_handler([](const Request& req, Response& res, std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "server: %s %s failed: %s\n", req.method.c_str(), req.path.c_str(),
                         e.what());
        }
        Fail(res, 500, "the service failed; try again later");
    });

    http.Post("/v1/players", [this](const Request& req, Response& res) {
        // A second limit on top of the one for all requests, as each success adds a row to the
        // store.
        if (!newPlayers_.Allow(req.remote_addr))
            return TooMany(res, newPlayers_.RetryAfter(req.remote_addr),
                           "too many new players from this address");
        const NewSecret secret = MakeSecret();
        const long id = store_.AddPlayer(secret.hash);
        // The store was given only the hash, and no other route returns the token, so the player
        // must keep it from this reply.
        Reply(res, 201, json{{"id", id}, {"token", MakeToken(id, secret.secret)}});
    });

    http.Post("/v1/runs", [this](const Request& req, Response& res) {
        const std::optional<TokenParts> token = ParseBearer(req.get_header_value("Authorization"));
        // A missing token, an unknown player and a wrong secret all end in the same 401, so the
        // reply does not tell which player ids exist.
        const std::optional<std::string> hash =
            token ? store_.TokenHash(token->player) : std::nullopt;
        if (!token || !hash || !SecretMatches(token->secret, *hash)) {
            res.set_header("WWW-Authenticate", "Bearer");
            return Fail(res, 401, "a player's token is needed: Authorization: Bearer TOKEN");
        }
        const std::string player = std::to_string(token->player);
        // Counted only after the token is proved, so nobody can spend another player's allowance
        // by naming their id. Bodies refused below still count.
        if (!perPlayer_.Allow(player))
            return TooMany(res, perPlayer_.RetryAfter(player), "too many runs from this player");
        if (req.body.empty()) return Fail(res, 400, "the body must be a replay file");
        const Submission s = ReadSubmission(req.body);
        if (!s.problem.empty()) return Fail(res, 400, s.problem);
        const long id = store_.AddRun(token->player, s.level, s.seconds, req.body);
        res.set_header("Location", "/v1/runs/" + std::to_string(id));
        // 202 and not 201: the run is stored but its time is not yet verified. Location is where
        // to ask for the outcome.
        Reply(res, 202, json{{"id", id}, {"status", "queued"}});
    });

    // The pattern takes any single path segment, so a malformed id gets a 400 that explains itself
    // instead of the general 404.
    http.Get("/v1/runs/([^/]+)", [this](const Request& req, Response& res) {
        const std::optional<long> id = ParseId(req.matches[1].str());
        if (!id) return Fail(res, 400, "a run's id is a positive number");
        const std::optional<RunRecord> run = store_.FindRun(*id);
        if (!run) return Fail(res, 404, "no run with this id");
        Reply(res, 200, RunBody(*run));
    });

    http.Get("/v1/runs/([^/]+)/replay", [this](const Request& req, Response& res) {
        const std::optional<long> id = ParseId(req.matches[1].str());
        if (!id) return Fail(res, 400, "a run's id is a positive number");
        // An unknown run and one that is not verified give the same 404.
        const std::optional<std::string> replay = store_.VerifiedReplay(*id);
        if (!replay) return Fail(res, 404, "no verified run with this id");
        res.set_content(*replay, "text/plain; charset=utf-8");
    });

    http.Get("/v1/levels/([^/]+)/leaderboard", [this](const Request& req, Response& res) {
        const std::optional<int> level = ParseLevel(req.matches[1].str());
        if (!level) return Fail(res, 400, "levels are numbered 1 to " + std::to_string(kLevels));
        // Holds the default when the parameter is absent; a parameter that does not parse empties
        // it, which the next check turns into a 400.
        std::optional<int> limit = kDefaultBoardLimit;
        if (req.has_param("limit")) limit = ParseLimit(req.get_param_value("limit"));
        if (!limit)
            return Fail(res, 400, "limit is a number from 1 to " + std::to_string(kMaxBoardLimit));
        json body{{"level", *level}, {"top", Entries(store_.Top(*level, *limit))}};
        // Without the parameter the reply has no "around" key at all, which differs from an empty
        // list.
        if (req.has_param("around")) {
            const std::optional<long> player = ParseId(req.get_param_value("around"));
            if (!player) return Fail(res, 400, "around is a player's id");
            body["around"] = Entries(store_.Around(*level, *player, kNeighbours));
        }
        Reply(res, 200, body);
    });

    http.Get("/v1/health", [this](const Request&, Response& res) {
        // Caught here so that a database failure gives 503 and not the exception handler's 500.
        try {
            store_.Ping();
        } catch (const StoreError& e) {
            std::fprintf(stderr, "server: health: %s\n", e.what());
            return Fail(res, 503, "the database does not answer");
        }
        Reply(res, 200,
              json{{"status", "ok"},
                   {"database", store_.Kind()},
                   {"gameVersion", std::string(replay::kGameVersion)},
                   {"dataHash", dataHash_}});
    });
}

}  // namespace server
