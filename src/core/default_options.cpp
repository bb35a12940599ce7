#include "core/default_options.h"

#include <new>
#include <optional>

#include "platform/dos/quoted_names.h"
#include "platform/failure.h"
#include "platform/host_text.h"

namespace {

// A file of options is a few lines; a longer one is no such file (a device that
// never ends, say).
constexpr size_t OPTIONS_FILE_LIMIT = 65536;
constexpr char TOO_LONG[] = "longer than 64 KiB, which no file of options comes near";

}  // namespace

std::vector<DefaultOptions> ReadDefaultOptions(const std::string& filePath, const std::string& variable) {
    std::vector<DefaultOptions> places;
    if (!filePath.empty()) {
        const std::string place = MessageName(filePath);
        // Without an options file the menu starts as it would without defaults.
        try {
            if (const std::optional<std::string> text = ReadHostTextIfThere(filePath, OPTIONS_FILE_LIMIT)) {
                if (text->size() > OPTIONS_FILE_LIMIT)
                    places.push_back({place, {}, {}, TOO_LONG});
                else
                    places.push_back(OptionsFileWords(place, *text));
            }
        } catch (const Failure& failure) {
            places.push_back({place, {}, {}, FailureKindName(failure.Kind())});
        } catch (const std::bad_alloc&) {
            places.push_back({place, {}, {}, FailureKindName(FailureKind::OutOfMemory)});
        }
    }
    places.push_back(OptionsVariableWords(variable));
    return places;
}
