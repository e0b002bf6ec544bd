/*
 * Hands a web address to a separate program and returns without waiting for it. A successful open
 * means that the program started, not that the address was shown. The started pids stay in
 * running_ until reap_finished collects them.
 */
#include "platform/desktop/xdg_url_opener.h"

#include <algorithm>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>

#include "platform/engine.h"

extern char** environ;

namespace grumkin {

xdg_url_opener::xdg_url_opener(std::string program) : program_(std::move(program)) { set_web_opener(this); }

xdg_url_opener::~xdg_url_opener() {
    set_web_opener(nullptr);
    reap_finished();
}

bool xdg_url_opener::open(const std::string& url) {
    reap_finished();
    std::string program = program_;
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    const int err = posix_spawnp(&pid, program_.c_str(), nullptr, nullptr, argv, environ);
    // posix_spawnp returns the error number itself, so errno is not read here.
    if (err != 0) {
        engine::get().log("cannot open the web address: " + program_ + " did not start (" + std::strerror(err) + ")");
        return false;
    }
    running_.push_back(pid);
    return true;
}

void xdg_url_opener::reap_finished() {
    running_.erase(std::remove_if(running_.begin(), running_.end(),
                                  [](pid_t pid) {
                                      int status = 0;
                                      // With WNOHANG, 0 means still running and keeps the pid; an
                                      // ended child or an error drops it.
                                      return waitpid(pid, &status, WNOHANG) != 0;
                                  }),
                   running_.end());
}

}  // namespace grumkin
