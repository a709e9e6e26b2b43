#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// Floats as text, the same on every platform the game builds for (the
/// browser's C++ library has no floating-point from_chars/to_chars).

/// How a float may be written.
enum class FloatForm {
    Fixed,    ///< digits with at most one '.': "12", "0.5", ".5"
    General,  ///< also a sign and an exponent: "-1.5", "5e-05"
};

/// Reads `text` whole as a float; nullopt for anything else, including
/// surrounding spaces, a leading '+', hexadecimal, "inf" and "nan".
std::optional<float> ParseFloat(std::string_view text, FloatForm form = FloatForm::General);

/// The shortest text (in "%g" form) that `ParseFloat` reads back as exactly `value`.
std::string FloatToText(float value);

}  // namespace engine
