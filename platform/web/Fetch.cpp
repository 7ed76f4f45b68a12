/*
 * Sends HTTP requests through the page's fetch and holds each answer until its fetcher asks for
 * it. Send files a Call under a new number and passes that number to the page. The page's reply
 * comes back through busgame_fetch_room, which makes space for the text, then busgame_fetched,
 * which marks the call done. DeliverAnswers then takes the done calls out and runs their
 * callbacks. All fetchers share the one map, so each Call carries its owner.
 */
#include "web/Fetch.h"

#include <emscripten.h>

#include <utility>

namespace web {

namespace {

struct Call {
    const Fetcher* owner = nullptr;
    std::function<void(const FetchAnswer&)> answered;
    FetchAnswer answer;
    bool done = false;
};

// Requests by their number, until their answers are delivered.
std::map<int, Call>& Calls() {
    static std::map<int, Call> calls;
    return calls;
}

// The page fetches (page/fetch.js); the answer's text is copied into room the game makes for it
// (busgame_fetch_room), and then the game is told (busgame_fetched). No answer: status 0, the
// text says why.
EM_JS(void, busgame_fetch,
      (int id, const char* method, const char* url, const char* authorization, const char* body,
       int length),
      {
          window
              .busgameFetch(UTF8ToString(method), UTF8ToString(url), UTF8ToString(authorization),
                            UTF8ToString(body, length))
              .then(function(answer) {
                  // Bytes, not characters, and without the terminating zero: "é" counts 2, so
                  // stringToUTF8 may write 3.
                  var size = lengthBytesUTF8(answer.text);
                  var room = Module._busgame_fetch_room(id, size);
                  if (room) stringToUTF8(answer.text, room, size + 1);
                  Module._busgame_fetched(id, answer.status);
              });
      });

}  // namespace

Fetcher::~Fetcher() {
    // With its entries erased, a late answer finds no number and no callback of this fetcher runs.
    for (auto it = Calls().begin(); it != Calls().end();)
        it = it->second.owner == this ? Calls().erase(it) : std::next(it);
}

void Fetcher::Send(const std::string& method, const std::string& url,
                   const std::string& authorization, const std::string& body,
                   std::function<void(const FetchAnswer&)> answered) {
    static int next = 0;
    const int id = ++next;
    // Filed before the page is called, since the page's replies find the call by this number.
    Calls()[id] = {this, std::move(answered), {}, false};
    busgame_fetch(id, method.c_str(), url.c_str(), authorization.c_str(), body.data(),
                  static_cast<int>(body.size()));
}

int Fetcher::DeliverAnswers() {
    std::vector<Call> done;
    for (auto it = Calls().begin(); it != Calls().end();) {
        if (it->second.owner == this && it->second.done) {
            done.push_back(std::move(it->second));
            it = Calls().erase(it);
        } else {
            ++it;
        }
    }
    // Run only after the walk over the map has ended, so a callback may call Send again.
    for (Call& call : done)
        if (call.answered) call.answered(call.answer);
    return static_cast<int>(done.size());
}

}  // namespace web

extern "C" EMSCRIPTEN_KEEPALIVE char* busgame_fetch_room(int id, int size) {
    auto it = web::Calls().find(id);
    if (it == web::Calls().end() || size < 0) return nullptr;
    // One byte more for the zero stringToUTF8 writes: a text of 6 bytes gets 7 here, and
    // busgame_fetched cuts it back to 6.
    it->second.answer.body.assign(static_cast<std::size_t>(size) + 1, '\0');
    return it->second.answer.body.data();
}

extern "C" EMSCRIPTEN_KEEPALIVE void busgame_fetched(int id, int status) {
    auto it = web::Calls().find(id);
    if (it == web::Calls().end()) return;
    web::FetchAnswer& answer = it->second.answer;
    if (!answer.body.empty()) answer.body.pop_back();  // the terminating zero
    answer.status = status;
    // Without an answer the text is the reason, so it moves to error and leaves body empty.
    if (status == 0) answer.error = std::exchange(answer.body, {});
    it->second.done = true;
}
