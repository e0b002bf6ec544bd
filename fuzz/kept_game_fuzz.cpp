// Arbitrary bytes as a kept game read back from the store: the first byte is the format version, the
// rest the text. Whatever is accepted must be a table that play can be in and keep every table rule,
// and must read back the same after being written again.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/table_invariants.h"
#include "game/table_snapshot.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace grumkin;
    if (size == 0) return 0;
    const stored_snapshot stored{data[0], std::string(reinterpret_cast<const char*>(data + 1), size - 1)};
    std::string why;
    const auto table = table_snapshot::decode(stored, why);
    if (!table) {
        if (why.empty()) std::abort();  // a refusal always says why
        for (const char c : why)
            if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f) std::abort();
        return 0;
    }
    if (!why.empty() || !table->check().empty()) std::abort();
    const stored_snapshot again = table->encode();
    const auto reread = table_snapshot::decode(again, why);
    if (!reread || !(*reread == *table) || !(reread->encode().body == again.body)) std::abort();
    return 0;
}
