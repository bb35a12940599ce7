#include "core/default_options.h"

#include <new>

#include "platform/dos/host_text.h"
#include "platform/failure.h"

namespace {

// A file of options is a few lines; more is no such file (a device, say).
constexpr size_t OPTIONS_FILE_LIMIT = 65536;

// Without an options file the menu starts as it would without defaults.
bool NoSuchFile(FailureKind kind) { return kind == FailureKind::FileNotFound || kind == FailureKind::PathNotFound; }

}  // namespace

std::vector<DefaultOptions> ReadDefaultOptions(const std::string& filePath, const std::string& variable) {
    std::vector<DefaultOptions> places;
    if (!filePath.empty()) {
        const std::string place = MessageName(filePath);
        try {
            places.push_back(OptionsFileWords(place, ReadHostText(filePath, OPTIONS_FILE_LIMIT)));
        } catch (const Failure& failure) {
            if (!NoSuchFile(failure.Kind())) places.push_back({place, {}, {}, FailureKindName(failure.Kind())});
        } catch (const std::bad_alloc&) {
            places.push_back({place, {}, {}, FailureKindName(FailureKind::OutOfMemory)});
        }
    }
    places.push_back(OptionsVariableWords(variable));
    return places;
}
