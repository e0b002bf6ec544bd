#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

#include "platform/url_opener.h"

namespace grumkin {

/// The desktop's opener: runs `xdg-open` with the address as its one argument, directly (no shell
/// reads the address). It does not wait for the opener; finished ones are reaped on later calls
/// and when it is destroyed. The process's opener while it lives.
class xdg_url_opener final : public url_opener {
public:
    /// `program` is looked up on PATH; tests point it at another program.
    explicit xdg_url_opener(std::string program = "xdg-open");
    ~xdg_url_opener() override;

    bool open(const std::string& url) override;

private:
    void reap_finished();

    std::string program_;
    std::vector<pid_t> running_;
};

}  // namespace grumkin
