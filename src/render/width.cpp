#include "render/width.h"

#include <algorithm>
#include <vector>

#include "render/markup.h"

int CodeCharCount(const std::string& text) {
    return 2 * static_cast<int>(std::count(text.begin(), text.end(), CODE_MARK));
}

std::string FitToWidth(const std::string& text, int width) {
    size_t size = static_cast<size_t>(std::max(width, 0));
    std::string fitted = text.substr(0, size);
    fitted.resize(size, ' ');
    return fitted;
}

std::string StripCodes(const std::string& text) {
    std::string work = text + ' ';
    // Marks come from the unchanged text, so a backtick after a backtick removes
    // itself and the character after it too.
    std::vector<bool> removed(work.size(), false);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == CODE_MARK) {
            removed[i] = true;
            removed[i + 1] = true;
        }
    }
    std::string result;
    result.reserve(work.size());
    for (size_t i = 0; i < work.size(); ++i)
        if (!removed[i]) result += work[i];
    return result;
}
