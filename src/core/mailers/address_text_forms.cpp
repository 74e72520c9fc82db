#include "core/mailers/address_text_forms.h"

namespace tessora {

std::string CommasToLines(std::string_view stored) {
    if (stored.find(',') == std::string_view::npos) {
        return std::string(stored);
    }
    std::string lines;
    lines.reserve(stored.size() + stored.size() / 4 + 2);
    std::size_t start = 0;
    for (std::size_t comma = stored.find(','); comma != std::string_view::npos;
         comma = stored.find(',', start)) {
        if (start != 0) {
            lines += "\r\n";
        }
        lines.append(stored.substr(start, comma - start));
        start = comma + 1;
    }
    // The last part follows on a line of its own only when it holds something.
    if (start < stored.size()) {
        lines += "\r\n";
        lines.append(stored.substr(start));
    }
    return lines;
}

std::string LinesToCommas(std::string_view field) {
    if (field.find('\n') == std::string_view::npos) {
        return std::string(field);
    }
    std::string stored;
    stored.reserve(field.size());
    std::size_t start = 0;
    for (std::size_t lf = field.find('\n'); lf != std::string_view::npos;
         lf = field.find('\n', start)) {
        std::size_t end = lf;
        // Only the CR of a CR LF goes with the line end; any other character stays.
        if (end > start && field[end - 1] == '\r') {
            --end;
        }
        if (start != 0) {
            stored += ',';
        }
        stored.append(field.substr(start, end - start));
        start = lf + 1;
    }
    if (start < field.size()) {
        stored += ',';
        stored.append(field.substr(start));
    }
    return stored;
}

}  // namespace tessora
