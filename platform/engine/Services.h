#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

// Links and other requests that leave the game. Links are recorded; a front-end may hand them on.
class Services {
public:
    void OpenURL(const std::string& url) {
        openedUrls_.push_back(url);
        if (urlOpener_) urlOpener_(url);
    }
    const std::vector<std::string>& openedUrls() const { return openedUrls_; }
    void SetUrlOpener(std::function<void(const std::string&)> opener) {
        urlOpener_ = std::move(opener);
    }

private:
    std::vector<std::string> openedUrls_;
    std::function<void(const std::string&)> urlOpener_;
};

}  // namespace engine
