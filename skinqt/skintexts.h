// The skin library's words in the user's language. The library has no Qt and says its
// reasons in English; these look the same English up by result code or load problem, so
// that lupdate sees every one of them and a text without a translation is the library's
// own, byte for byte.
#pragma once

#include "twskin.h"

#include <QString>
#include <cstdint>

// SkinResultText(result), translated.
QString SkinResultReason(std::int32_t result);
// LoadProblemText(problem), translated.
QString LoadProblemReason(twLoadProblem problem);
