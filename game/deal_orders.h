#pragma once

#include <array>
#include <cstdint>

namespace grumkin {

constexpr int deal_order_count = 49;
/// Entry p - 1 is the card number dealt at position p.
using deal_order = std::array<std::int32_t, 49>;
/// Entry k - 1 is deal order k.
extern const std::array<deal_order, deal_order_count> deal_orders;

}  // namespace grumkin
