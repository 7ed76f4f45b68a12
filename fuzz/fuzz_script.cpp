// libFuzzer target for the scenario-script parser: no input may crash it, hang it or make it
// allocate without bound, and what it accepts must keep the properties in ScriptProperties.h.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "ScriptProperties.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    static const runner::ParseOptions anyKey;
    static const runner::ParseOptions keyTable = runner::fuzz::KeyTableOptions();
    for (const runner::ParseOptions* options : {&anyKey, &keyTable}) {
        const std::string broken = runner::fuzz::CheckProperties(text, *options);
        if (!broken.empty()) {
            std::fprintf(stderr, "property broken: %s\n", broken.c_str());
            std::abort();
        }
    }
    return 0;
}
