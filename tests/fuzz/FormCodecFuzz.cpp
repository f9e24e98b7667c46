// The form codec both ways: fields the client encodes come out of the server's reading
// unchanged, and any body at all reads as some fields or as a refusal.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "FormFields.h"
#include "engine/web/WebForm.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // The input as a body, as it would arrive.
    try {
        (void)GmServer::FormFields::Parse(bytes);
    } catch (const std::exception&) {
        // A refused body is an answer too.
    }

    // The input as fields: NUL separates them, the first '=' a name from its value; a
    // name given again is left out (the server refuses a form that repeats one).
    std::map<std::string, std::string> fields;
    size_t start = 0;
    while (start <= bytes.size()) {
        size_t end = bytes.find('\0', start);
        if (end == std::string_view::npos) {
            end = bytes.size();
        }
        const std::string_view field = bytes.substr(start, end - start);
        const size_t equals = field.find('=');
        std::string name(field.substr(0, equals));
        std::string value(equals == std::string_view::npos ? std::string_view()
                                                           : field.substr(equals + 1));
        if (!name.empty()) {
            fields.emplace(std::move(name), std::move(value));
        }
        start = end + 1;
    }
    Engine::WebForm form;
    for (const auto& [name, value] : fields) {
        form.AddField(name, value);
    }
    GmServer::FormFields decoded = [&] {
        try {
            return GmServer::FormFields::Parse(form.Encode());
        } catch (const std::exception&) {
            __builtin_trap();  // what the client encodes, the server reads
        }
    }();
    for (const auto& [name, value] : fields) {
        if (decoded.Text(name) != value) {
            __builtin_trap();
        }
    }
    return 0;
}
