#include "engine/core/FloatText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine {

namespace {

// The characters each form allows; strtof reads more than we accept.
bool Allowed(std::string_view text, FloatForm form) {
    if (text.empty()) return false;
    if (form == FloatForm::Fixed) {
        if (text.find_first_not_of("0123456789.") != std::string_view::npos) return false;
        return text.find('.') == text.rfind('.') && text != ".";
    }
    if (text.find_first_not_of("0123456789.eE+-") != std::string_view::npos) return false;
    return text.front() != '+';
}

}  // namespace

std::optional<float> ParseFloat(std::string_view text, FloatForm form) {
    if (!Allowed(text, form)) return std::nullopt;
    const std::string copy(text);  // strtof needs a terminated string
    char* end = nullptr;
    // The game never changes the C locale, so '.' is the decimal point here.
    const float value = std::strtof(copy.c_str(), &end);
    // An overflow reads as infinity; an underflow as zero or a denormal, which stands.
    if (end != copy.c_str() + copy.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::string FloatToText(float value) {
    char text[48];
    for (int digits = 1; digits <= 9; ++digits) {  // 9 significant digits always round-trip a float
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        if (const std::optional<float> back = ParseFloat(text); back && *back == value) break;
    }
    return text;
}

}  // namespace engine
