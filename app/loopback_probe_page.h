#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/headless/loopback_http_server.h"
#include "sim/simulator.h"

namespace grumkin {

/// The simulator's own probe page, served by the loopback server on a free port.
class loopback_probe_page final : public probe_page {
public:
    explicit loopback_probe_page(std::string_view body) { server_.answer("/probe", 200, std::string(body)); }
    std::string url() const override { return server_.url("/probe"); }
    std::size_t requests() const override { return server_.requests(); }

    /// For `simulation_options::serve_probe_page`.
    static std::unique_ptr<probe_page> serve(std::string_view body) { return std::make_unique<loopback_probe_page>(body); }

private:
    loopback_http_server server_;
};

}  // namespace grumkin
